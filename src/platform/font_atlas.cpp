#include "platform/font_atlas.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/font_face.h"

namespace {

// Widest atlas row in pixels; any GL 2.1 implementation takes textures this wide.
constexpr int atlas_row_width = 2048;
// Empty pixels around each glyph, so that linear filtering and the smaller
// mipmap levels of a scaled-down string do not pick up a neighbour's edge.
constexpr int glyph_padding = 8;
// A face with more glyph pixels than this is not a text font we can use
// (guards the atlas allocation against a hostile file with huge glyphs).
constexpr long max_atlas_pixels = 64L * 1024 * 1024;

struct tpending_bitmap {
  int code = 0;
  int w = 0;
  int h = 0;
  std::vector<uint8_t> coverage;
};

}  // namespace

bool tfont_atlas::load(const std::string& path, int pixel_size, bool with_bitmap) {
  *this = tfont_atlas();
  path_ = path;
  pixel_size_ = pixel_size;
  if (pixel_size <= 0 || pixel_size > 1024) return false;

  tface_lines lines;
  std::vector<tpending_bitmap> bitmaps;
  long total_pixels = 0;
  const bool read =
      read_font_face(path, pixel_size, with_bitmap, first_char, last_char, lines, [&](int c, tface_glyph&& fg) {
        tglyph& g = glyphs_[c];
        g.advance = fg.advance;
        if (fg.w <= 0 || fg.h <= 0) return true;
        if (fg.w + 2 * glyph_padding > atlas_row_width) return true;
        total_pixels += static_cast<long>(fg.w + 2 * glyph_padding) * (fg.h + 2 * glyph_padding);
        if (total_pixels > max_atlas_pixels) return false;
        g.left = fg.left;
        g.top = static_cast<int>(lines.ascender) - fg.top;
        bitmaps.push_back({c, fg.w, fg.h, std::move(fg.coverage)});
        return true;
      });
  if (!read) return false;
  ascender_ = lines.ascender;
  descender_ = lines.descender;
  loaded_ = true;
  if (!with_bitmap) return true;

  // Shelf packing, tallest first, so rows waste little height.
  std::stable_sort(bitmaps.begin(), bitmaps.end(),
                   [](const tpending_bitmap& a, const tpending_bitmap& b) { return a.h > b.h; });
  int x = 0, y = 0, shelf_h = 0;
  for (tpending_bitmap& pb : bitmaps) {
    int cell_w = pb.w + 2 * glyph_padding;
    int cell_h = pb.h + 2 * glyph_padding;
    if (x + cell_w > atlas_row_width) {
      x = 0;
      y += shelf_h;
      shelf_h = 0;
    }
    tglyph& g = glyphs_[pb.code];
    g.atlas_x = x + glyph_padding;
    g.atlas_y = y + glyph_padding;
    g.w = pb.w;
    g.h = pb.h;
    x += cell_w;
    shelf_h = std::max(shelf_h, cell_h);
  }
  atlas_w_ = atlas_row_width;
  atlas_h_ = std::max(1, y + shelf_h);
  // Rounded up to a multiple of 64 so that the first mipmap levels halve evenly.
  atlas_h_ = (atlas_h_ + 63) / 64 * 64;
  pixels_.assign(static_cast<size_t>(atlas_w_) * atlas_h_, 0);
  for (const tpending_bitmap& pb : bitmaps) {
    const tglyph& g = glyphs_[pb.code];
    for (int row = 0; row < pb.h; ++row) {
      std::copy(pb.coverage.begin() + static_cast<long>(row) * pb.w,
                pb.coverage.begin() + static_cast<long>(row + 1) * pb.w,
                pixels_.begin() + static_cast<long>(g.atlas_y + row) * atlas_w_ + g.atlas_x);
    }
  }
  return true;
}

double tfont_atlas::text_width(const std::string& text) const {
  if (!loaded_) return 0;
  double w = 0;
  for (unsigned char c : text) {
    if (c >= first_char) w += glyphs_[c].advance;
  }
  return w;
}

double tfont_atlas::text_height(const std::string&) const { return loaded_ ? line_height() : 0; }

std::shared_ptr<const tfont_atlas> shared_font_atlas(const std::string& path, int pixel_size, bool with_bitmap) {
  static std::mutex guard;
  static std::map<std::tuple<std::string, std::uintmax_t, std::filesystem::file_time_type, int, bool>,
                  std::shared_ptr<const tfont_atlas>>
      cache;
  std::lock_guard<std::mutex> lock(guard);
  // Keyed by the file as it is now, not by the name asked for: the same
  // relative name in another working folder, or a file since removed or
  // replaced, must not be answered from the cache.
  std::error_code ec;
  const auto file = std::filesystem::canonical(path, ec);
  if (ec) return nullptr;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return nullptr;
  const auto written = std::filesystem::last_write_time(file, ec);
  if (ec) return nullptr;
  auto key = std::make_tuple(file.string(), size, written, pixel_size, with_bitmap);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto atlas = std::make_shared<tfont_atlas>();
  if (!atlas->load(path, pixel_size, with_bitmap)) return nullptr;
  // A handful of fonts at most; the cap only keeps a misuse from growing it.
  if (cache.size() >= 16) cache.clear();
  cache[key] = atlas;
  return atlas;
}
