/*
 * Decides which strings are worth keeping as pixels, finds them room in a texture, and works out
 * which window pixels their glyphs cover. In each frame use() looks up a string's entry and picks
 * the way to draw it; after a render answer the caller fills in the bounds and calls place(),
 * which marks the entry ready for copying. Frame numbers drive the timing, so use(), place() and
 * end_frame() must be given the same running count.
 */
#include "platform/text_cache.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A quad covers the pixels whose centres lie inside it. The renderer snaps
// corners to a fraction of a pixel, so a centre this close to an edge is
// counted in as well: an extra pixel only costs a copy of nothing.
constexpr double edge_margin = 1.0 / 64;

// The first is inclusive and the second exclusive. A box from 3.5 to 5.5 gives ceil(2.98) = 3 and
// ceil(5.02) = 6, so pixels 3, 4 and 5.
int first_pixel(double edge) { return static_cast<int>(std::ceil(edge - 0.5 - edge_margin)); }
int end_pixel(double edge) { return static_cast<int>(std::ceil(edge - 0.5 + edge_margin)); }

size_t mix(size_t seed, size_t v) { return seed ^ (v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

}  // namespace

std::vector<tpixel_rect> covered_columns(const std::vector<tpixel_box>& boxes) {
  std::vector<tpixel_rect> rects;
  for (const tpixel_box& b : boxes) {
    const tpixel_rect r{first_pixel(b.x0), first_pixel(b.y0), end_pixel(b.x1), end_pixel(b.y1)};
    if (r.width() > 0 && r.height() > 0) rects.push_back(r);
  }
  std::sort(rects.begin(), rects.end(), [](const tpixel_rect& a, const tpixel_rect& b) { return a.x0 < b.x0; });
  std::vector<tpixel_rect> columns;
  for (const tpixel_rect& r : rects) {
    // Sorting by left edge makes comparing with the last column enough. After 0 to 5, a rectangle
    // from 4 to 9 widens it to 0 to 9, while one from 5 to 9 merely touches and starts its own.
    if (!columns.empty() && r.x0 < columns.back().x1) {
      tpixel_rect& c = columns.back();
      c.x1 = std::max(c.x1, r.x1);
      c.y0 = std::min(c.y0, r.y0);
      c.y1 = std::max(c.y1, r.y1);
    } else {
      columns.push_back(r);
    }
  }
  return columns;
}

bool tshelf_packer::place(int w, int h, int& x, int& y) {
  if (w <= 0 || h <= 0 || w > width_ || h > height_) return false;
  if (pen_x_ + w > width_) {  // the shelf is full: start the next one
    shelf_y_ += shelf_h_;
    shelf_h_ = 0;
    pen_x_ = 0;
  }
  if (shelf_y_ + h > height_) return false;
  x = pen_x_;
  y = shelf_y_;
  pen_x_ += w;
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

size_t ttext_key_hash::operator()(const ttext_key& k) const {
  size_t h = std::hash<std::string>()(k.text);
  h = mix(h, std::hash<uint64_t>()(k.font));
  for (double d : {k.scale_x, k.scale_y, k.frac_x, k.frac_y}) h = mix(h, std::hash<double>()(d));
  return h;
}

ttext_use ttext_cache::use(const ttext_key& key, int64_t frame, ttext_entry*& entry) {
  if (render_frame_ != frame) {
    render_frame_ = frame;
    renders_this_frame_ = 0;
  }
  entry = &entries_[key];
  // Read before it is overwritten: a new entry has -1 here, so a string's first draw goes glyph by
  // glyph.
  const int64_t last = entry->last_frame;
  entry->last_frame = frame;
  if (entry->ready) return ttext_use::copy;
  if (!entry->keepable) return ttext_use::glyphs;
  const bool drawn_last_frame = last >= 0 && last == frame - 1;
  if (!drawn_last_frame || frame < rest_until_frame_ || renders_this_frame_ >= renders_per_frame) {
    return ttext_use::glyphs;
  }
  ++renders_this_frame_;
  return ttext_use::render;
}

bool ttext_cache::place(ttext_entry& entry, int64_t frame) {
  const int w = entry.bounds.width(), h = entry.bounds.height();
  if (w <= 0 || h <= 0 || w > packer_.width() || h > packer_.height()) return false;
  if (!packer_.place(w, h, entry.texture_x, entry.texture_y)) {
    // After a reset in frame 1000, a texture full again in frame 1030 stops new renders until
    // frame 1630. Entries that are ready are still copied meanwhile.
    if (last_reset_frame_ >= 0 && frame - last_reset_frame_ < crowded_frames) {
      rest_until_frame_ = frame + resting_frames;
      return false;
    }
    // Their places are about to be handed out again. Quads already queued from the texture must be
    // drawn before this, which is why the drawer flushes them before it calls place().
    for (auto& [key, e] : entries_) e.ready = false;
    packer_.reset();
    ++resets_;
    last_reset_frame_ = frame;
    if (!packer_.place(w, h, entry.texture_x, entry.texture_y)) return false;
  }
  entry.ready = true;
  return true;
}

void ttext_cache::end_frame(int64_t frame) {
  constexpr int64_t sweep_every = 60;
  if (frame % sweep_every != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const int64_t age = frame - it->second.last_frame;
    // An entry that is not ready holds no pixels, so it goes early; this clears out the past
    // values of a changing counter. Erasing a ready one does not free its room in the texture,
    // which comes back when the packer is reset.
    if (age > forget_after_frames || (!it->second.ready && age > 1))
      it = entries_.erase(it);
    else
      ++it;
  }
}

void ttext_cache::clear() {
  entries_.clear();
  packer_.reset();
}
