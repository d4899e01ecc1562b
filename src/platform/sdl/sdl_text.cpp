// The SDL backend's text. A string is drawn glyph by glyph from the font
// atlas, each glyph a quad filtered from the atlas; a string that stays on
// the screen from one frame to the next is rendered once into the cache of
// kept strings (platform/text_cache.h) and copied from there, pixel for
// pixel, in the frames after.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_texture.h"

namespace {

// Rendering into a texture needs framebuffer objects: core in OpenGL 3.0 and
// offered by most OpenGL 2.1 drivers as an extension. Without them strings
// are always drawn glyph by glyph.
struct tframebuffer_calls {
  PFNGLGENFRAMEBUFFERSPROC gen = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bind = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC attach_texture = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC status = nullptr;
  PFNGLBLENDFUNCSEPARATEPROC blend_func_separate = nullptr;
};
tframebuffer_calls framebuffer;

template <typename F>
bool load_call(F& call, const std::string& name) {
  call = reinterpret_cast<F>(SDL_GL_GetProcAddress(name.c_str()));
  return call != nullptr;
}

bool load_framebuffer_calls() {
  const bool core = SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
  if (!core && !SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object")) return false;
  const std::string suffix = core ? "" : "EXT";  // the same calls and constants, named by the extension
  return load_call(framebuffer.gen, "glGenFramebuffers" + suffix) &&
         load_call(framebuffer.bind, "glBindFramebuffer" + suffix) &&
         load_call(framebuffer.attach_texture, "glFramebufferTexture2D" + suffix) &&
         load_call(framebuffer.status, "glCheckFramebufferStatus" + suffix) &&
         load_call(framebuffer.blend_func_separate, "glBlendFuncSeparate");
}

// Each drawn glyph of the text as a quad in font pixels from the string's
// origin, with the part of the atlas it shows.
std::vector<tquad_area> glyph_areas(const tfont_atlas& font, const std::string& text) {
  const double aw = font.atlas_width(), ah = font.atlas_height();
  std::vector<tquad_area> areas;
  double pen = 0;
  for (unsigned char c : text) {
    if (c < tfont_atlas::first_char) continue;
    const tglyph& g = font.glyph(c);
    if (g.w > 0 && g.h > 0) {
      const double x0 = pen + g.left, y0 = g.top;
      areas.push_back(
          {x0, y0, x0 + g.w, y0 + g.h, g.atlas_x / aw, g.atlas_y / ah, (g.atlas_x + g.w) / aw, (g.atlas_y + g.h) / ah});
    }
    pen += g.advance;
  }
  return areas;
}

}  // namespace

// ---- glyph by glyph ----

bool tsdl_platform::load_font(const std::string& path, int pixel_size) {
  preload_.wait();  // the font it rasterised is then in the atlas cache
  font_ = shared_font_atlas(path, pixel_size, true);
  if (font_) upload_font_texture();  // once the display has a context
  return font_ != nullptr;
}

void tsdl_platform::draw_text(const std::string& text, double x, double y) {
  if (!font_ || !display_open_) return;
  upload_font_texture();
  if (font_ != font_in_texture_) return;
  const tquad_transform t(draw_state(), x, y);
  if (minified(t)) {
    ensure_mipmaps(font_texture_, font_mipmapped_, font_->atlas_width(), font_->atlas_height(), 1,
                   preload_.font_mipmaps(font_.get()));
  }
  if (over_kept_frame_ || !draw_kept_text(text, x, y)) queue_glyphs(text, t);
}

void tsdl_platform::queue_glyphs(const std::string& text, const tquad_transform& t) {
  for (const tquad_area& area : glyph_areas(*font_, text)) queue_quad(font_texture_, t, area);
}

double tsdl_platform::text_width(const std::string& text) { return font_ ? font_->text_width(text) : 0; }

double tsdl_platform::text_height(const std::string& text) { return font_ ? font_->text_height(text) : 0; }

// ---- strings kept as pixels ----

// Made when the first string is kept, so that start-up does not wait for it.
void tsdl_platform::set_up_text_cache() {
  text_cache_ready_ = 0;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest < text_cache_width || largest < text_cache_height || !load_framebuffer_calls()) return;
  glGenTextures(1, &text_cache_texture_);
  bind_texture(text_cache_texture_);
  upload_texture(nullptr, text_cache_width, text_cache_height, 1, GL_NEAREST);
  // Rendered with the alpha the screen's blending would give, then copied
  // into the cache as its coverage.
  glGenTextures(1, &text_scratch_texture_);
  bind_texture(text_scratch_texture_);
  upload_texture(nullptr, text_cache_width, kept_text_max_height, 4, GL_NEAREST);
  framebuffer.gen(1, &text_framebuffer_);
  framebuffer.bind(GL_FRAMEBUFFER, text_framebuffer_);
  framebuffer.attach_texture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, text_scratch_texture_, 0);
  text_cache_ready_ = framebuffer.status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? 1 : 0;
  framebuffer.bind(GL_FRAMEBUFFER, 0);
}

void tsdl_platform::forget_kept_text() {
  ++font_generation_;
  text_cache_.clear();
}

// A string can be kept when it is blended, upright and not mirrored; it is
// known by its size on the window and by where its origin falls within a
// window pixel.
bool tsdl_platform::draw_kept_text(const std::string& text, double x, double y) {
  const tdraw_state& s = draw_state();
  if (text_cache_ready_ == 0 || !s.alpha_blend || s.alpha_byte() == 0 || s.rotation != 0 || !(s.scale_x > 0) ||
      !(s.scale_y > 0))
    return false;
  const double sx = static_cast<double>(view_w_) / canvas_w_, sy = static_cast<double>(view_h_) / canvas_h_;
  const double px = view_x_ + x * sx, py = (drawable_h_ - view_y_ - view_h_) + y * sy;
  constexpr double far = 1e6;  // window pixels; beyond (or not a number): drawn as glyphs
  if (!(std::fabs(px) < far && std::fabs(py) < far)) return false;
  const double whole_x = std::floor(px), whole_y = std::floor(py);
  const ttext_key key{font_generation_, text, s.scale_x * sx, s.scale_y * sy, px - whole_x, py - whole_y};
  ttext_entry* entry = nullptr;
  switch (text_cache_.use(key, frame_, entry)) {
    case ttext_use::glyphs: return false;
    case ttext_use::render:
      if (!render_kept_text(key, *entry)) return false;
      break;
    case ttext_use::copy: break;
  }
  queue_kept_text(*entry, whole_x, whole_y);
  ++kept_text_;
  return true;
}

// Renders the string's glyphs, white, into the scratch texture, in window
// pixels from the whole pixel under its origin, blended as the screen would
// blend them (so overlapping glyphs add up as they would there), and copies
// the coverage into the cache.
bool tsdl_platform::render_kept_text(const ttext_key& key, ttext_entry& entry) {
  std::vector<tpixel_box> boxes;
  std::vector<tquad_vertex> corners;
  for (const tquad_area& a : glyph_areas(*font_, key.text)) {
    const tpixel_box b{key.frac_x + a.x0 * key.scale_x, key.frac_y + a.y0 * key.scale_y,
                       key.frac_x + a.x1 * key.scale_x, key.frac_y + a.y1 * key.scale_y};
    boxes.push_back(b);
    for (const auto& [x, y, u, v] :
         {std::array<double, 4>{b.x0, b.y0, a.u0, a.v0}, std::array<double, 4>{b.x1, b.y0, a.u1, a.v0},
          std::array<double, 4>{b.x1, b.y1, a.u1, a.v1}, std::array<double, 4>{b.x0, b.y1, a.u0, a.v1}}) {
      tquad_vertex corner;
      corner.x = static_cast<float>(x);
      corner.y = static_cast<float>(y);
      corner.u = static_cast<float>(u);
      corner.v = static_cast<float>(v);
      corners.push_back(corner);
    }
  }
  entry.columns = covered_columns(boxes);
  if (entry.columns.empty()) {
    entry.keepable = false;
    return false;
  }
  tpixel_rect& b = entry.bounds;
  b = entry.columns.front();
  for (const tpixel_rect& c : entry.columns) {
    b.y0 = std::min(b.y0, c.y0);
    b.y1 = std::max(b.y1, c.y1);
    b.x1 = c.x1;
  }
  if (b.width() > text_cache_width || b.height() > kept_text_max_height) {
    entry.keepable = false;
    return false;
  }
  before_texture_change();
  if (text_cache_ready_ < 0) set_up_text_cache();
  if (text_cache_ready_ == 0 || !text_cache_.place(entry, frame_)) return false;

  framebuffer.bind(GL_FRAMEBUFFER, text_framebuffer_);
  glViewport(0, 0, b.width(), b.height());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(b.x0, b.x1, b.y1, b.y0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, b.width(), b.height());
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  bind_texture(font_texture_);
  glEnable(GL_BLEND);
  gl_blending_ = 1;
  framebuffer.blend_func_separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  draw_quads(corners);
  bind_texture(text_cache_texture_);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, entry.texture_x, entry.texture_y, 0, 0, b.width(), b.height());
  framebuffer.bind(GL_FRAMEBUFFER, 0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draw_on_canvas();
  return true;
}

// Queues the kept string's columns, each a quad on whole window pixels
// showing its pixels of the cache 1:1, in the current colour and alpha.
void tsdl_platform::queue_kept_text(const ttext_entry& entry, double pixel_x, double pixel_y) {
  tdraw_state s = draw_state();
  s.scale_x = s.scale_y = 1;
  s.rotation = 0;
  const tquad_transform at_origin(s, 0, 0);
  const double sx = static_cast<double>(view_w_) / canvas_w_, sy = static_cast<double>(view_h_) / canvas_h_;
  const double left = pixel_x - view_x_, top = pixel_y - (drawable_h_ - view_y_ - view_h_);
  const tpixel_rect& b = entry.bounds;
  // The scratch texture's rows run bottom-up, so the kept rows do too.
  const double tw = text_cache_width, th = text_cache_height, bottom_row = entry.texture_y + b.height();
  for (const tpixel_rect& c : entry.columns) {
    queue_quad(text_cache_texture_, at_origin,
               {(left + c.x0) / sx, (top + c.y0) / sy, (left + c.x1) / sx, (top + c.y1) / sy,
                (entry.texture_x + c.x0 - b.x0) / tw, (bottom_row - (c.y0 - b.y0)) / th,
                (entry.texture_x + c.x1 - b.x0) / tw, (bottom_row - (c.y1 - b.y0)) / th},
               s);
  }
}
