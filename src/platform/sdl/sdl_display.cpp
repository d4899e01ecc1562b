// The SDL backend's display and drawing: one OpenGL context for the whole
// run and a window for each opening of the display (so textures stay valid
// across a change of mode), a canvas of the chosen size scaled to fit the
// window and letterboxed, and every picture, rectangle and glyph queued as a
// quad with the current colour, alpha, scale and rotation, then drawn in
// runs: one draw call for each run of quads with the same texture and
// blending, so that a menu frame takes a few calls and a play frame a few
// dozen. A paced frame (a menu, the splash, GAME OVER) that draws exactly what
// the window shows already is not drawn at all: its drawing is held back
// while it repeats the shown frame's and the swap is left out, so a screen
// nobody touches costs its game logic and little else.
#include <SDL_opengl.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/mipmaps.h"
#include "platform/sdl/sdl_icon.h"
#include "platform/quad_batch.h"
#include "platform/window_fit.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_texture.h"

namespace {

// Textures are deleted only while the one context lives.
bool gl_alive = false;

struct tsdl_image : timage {
  GLuint texture = 0;
  bool mipmapped = false;
  // The picture until it is first drawn: textures are made when needed, so
  // start-up uploads only what its first frame shows.
  std::vector<uint8_t> pending;
  ~tsdl_image() override {
    if (texture && gl_alive) glDeleteTextures(1, &texture);
  }
};

}  // namespace

void upload_texture(const uint8_t* pixels, int width, int height, int channels, int filter) {
  GLenum format = channels == 4 ? GL_RGBA : GL_ALPHA;
  GLint internal = channels == 4 ? GL_RGBA8 : GL_ALPHA8;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
}

namespace {

// Adds the mipmap chain (made on the CPU: OpenGL 2.1's automatic generation
// is deprecated and slow in software renderers) to the bound texture, and
// blends between mipmap levels when minified.
void upload_mipmaps(const std::vector<tmip_level>& levels, int channels) {
  GLenum format = channels == 4 ? GL_RGBA : GL_ALPHA;
  GLint internal = channels == 4 ? GL_RGBA8 : GL_ALPHA8;
  for (size_t i = 0; i < levels.size(); ++i) {
    const tmip_level& l = levels[i];
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), internal, l.width, l.height, 0, format, GL_UNSIGNED_BYTE,
                 l.pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

// The mipmap chain of the bound texture's picture, read back from it.
std::vector<tmip_level> mipmaps_of_texture(int width, int height, int channels) {
  GLenum format = channels == 4 ? GL_RGBA : GL_ALPHA;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
  return make_mipmaps(pixels.data(), width, height, channels);
}

// Nothing is drawn with depth or stencil tests, so the window needs only its
// colour (unless told otherwise SDL asks for a depth buffer, and Mesa gives
// one of 32 bits). Without one Mesa's software renderer fills an opaque
// rectangle such as the water on its fast path, several times cheaper
// (bench/fill_cost.sh).
void ask_for_colour_only() {
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

int max_texture_size() {
  GLint n = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &n);
  return n > 0 ? n : 2048;
}

}  // namespace

// ---- window and context ----

bool tsdl_platform::create_window(int width, int height, bool fullscreen) {
  if (!video_ok_) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  ask_for_colour_only();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  fullscreen_ = false;
  if (fullscreen) {
    // The desktop's own mode, with the canvas scaled to fit: the monitor
    // never switches mode.
    // Created at the size of the desktop as well: an X server without a
    // window manager (Xvfb) ignores the full-screen state, and the window
    // must cover the screen all the same.
    SDL_Rect bounds{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    SDL_GetDisplayBounds(std::max(0, display_index_), &bounds);
    window_ = SDL_CreateWindow(title_.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                               flags | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    fullscreen_ = window_ != nullptr;
    if (!window_) std::fprintf(stderr, "full screen not available (%s); using a window\n", SDL_GetError());
  }
  if (!window_) {
    // Resizable, the canvas letterboxed in it; never larger than the room
    // the desktop has for windows, frame included.
    SDL_Rect room{};
    if (SDL_GetDisplayUsableBounds(std::max(0, display_index_), &room) != 0) room = {};
    twindow_size size = fit_window({width, height}, {room.w, room.h});
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                               flags | SDL_WINDOW_RESIZABLE);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_ && room.w > 0 && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
      const twindow_size framed = fit_window(size, {room.w - left - right, room.h - top - bottom});
      if (framed.width != size.width || framed.height != size.height) {
        SDL_SetWindowSize(window_, framed.width, framed.height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        size = framed;
      }
    }
    // Told to the window manager; a smaller size made all the same (no
    // window manager, or one that ignores it) is put back (keep_readable_size).
    smallest_window_ = smallest_window(size);
    if (window_) SDL_SetWindowMinimumSize(window_, smallest_window_.width, smallest_window_.height);
  }
  if (!window_) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  set_window_icon(window_, folders().data_file("media/icon.png"));
  const bool new_context = !gl_;
  if (!gl_) {
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
      // Any context with the fixed-function pipeline will do.
      SDL_GL_ResetAttributes();
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      ask_for_colour_only();
      gl_ = SDL_GL_CreateContext(window_);
    }
    if (!gl_) {
      std::fprintf(stderr, "cannot create an OpenGL context: %s\n", SDL_GetError());
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
  }
  // The one context outlives every window, so every texture stays valid
  // when the display is closed and opened again in another mode.
  if (SDL_GL_MakeCurrent(window_, gl_) != 0) {
    std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  gl_alive = true;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Quads go to OpenGL from the batch's vertex array.
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  // The context may be new or kept from the last window: state as unknown.
  bound_texture_ = ~0u;
  gl_texturing_ = -1;
  gl_blending_ = -1;
  if (new_context) text_cache_ready_ = -1;  // set up when the first string is kept
  // Whether the driver can wait for the vertical blank in this window at
  // all (Xvfb cannot).
  vsync_ok_ = SDL_GL_SetSwapInterval(1) == 0;
  swap_interval_ = -1;
  set_swap_interval(0);
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0) display_index_ = display;
  refresh_hz_ = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) ? mode.refresh_rate : 0;
  return true;
}

void tsdl_platform::keep_readable_size() {
  if (!window_ || fullscreen_ || smallest_window_.width <= 0) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const twindow_size kept = at_least({w, h}, smallest_window_);
  if (kept.width != w || kept.height != h) SDL_SetWindowSize(window_, kept.width, kept.height);
}

void tsdl_platform::update_viewport() {
  if (!window_ || canvas_w_ <= 0 || canvas_h_ <= 0) return;
  const int was[] = {drawable_w_, drawable_h_, view_x_, view_y_, view_w_, view_h_};
  SDL_GetWindowSize(window_, &window_w_, &window_h_);
  SDL_GL_GetDrawableSize(window_, &drawable_w_, &drawable_h_);
  window_w_ = std::max(window_w_, 1);
  window_h_ = std::max(window_h_, 1);
  drawable_w_ = std::max(drawable_w_, 1);
  drawable_h_ = std::max(drawable_h_, 1);
  double s = std::min(static_cast<double>(drawable_w_) / canvas_w_, static_cast<double>(drawable_h_) / canvas_h_);
  view_w_ = std::max(1, static_cast<int>(std::lround(canvas_w_ * s)));
  view_h_ = std::max(1, static_cast<int>(std::lround(canvas_h_ * s)));
  view_x_ = (drawable_w_ - view_w_) / 2;
  view_y_ = (drawable_h_ - view_h_) / 2;
  const int now[] = {drawable_w_, drawable_h_, view_x_, view_y_, view_w_, view_h_};
  if (!std::equal(std::begin(was), std::end(was), std::begin(now))) shown_valid_ = false;
  draw_on_canvas();
}

void tsdl_platform::draw_on_canvas() {
  glViewport(view_x_, view_y_, view_w_, view_h_);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, canvas_w_, canvas_h_, 0, -1, 1);  // canvas pixels, y down
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void tsdl_platform::open_display(int width, int height, bool fullscreen) {
  if (width <= 0 || height <= 0) return;
  if (display_open_) close_display();
  canvas_w_ = width;
  canvas_h_ = height;
  if (!create_window(width, height, fullscreen)) {
    std::fprintf(stderr, "%s: no display can be opened\n", title_.c_str());
    end_process(1);
  }
  display_open_ = true;
  kept_valid_ = false;
  shown_valid_ = false;
  holding_back_ = false;
  update_viewport();
  show_pointer(!fullscreen_);
  SDL_RaiseWindow(window_);
  pump_events_now();
}

void tsdl_platform::close_display() {
  if (!display_open_) return;
  flush_quads();
  display_open_ = false;
  shown_valid_ = false;
  // The window goes; the context stays (current on no window until the next
  // display opens), and with it every texture.
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  gl_alive = false;
  SDL_ShowCursor(SDL_ENABLE);
  pump_events_now();
}

void tsdl_platform::show_pointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

// ---- presenting ----

void tsdl_platform::set_swap_interval(int interval) {
  if (interval == swap_interval_) return;
  SDL_GL_SetSwapInterval(interval);
  swap_interval_ = interval;
}

void tsdl_platform::swap_buffers(bool vsync, bool paced) {
  covered_below_ = uncovered;
  end_run();
  // The picture is saved from the finished frame; the label that says so is
  // drawn over it afterwards, so it is on the screen and never in the file.
  if (window_) {
    screenshot_before_swap();
    end_run();
  }
  // A paced frame that drew what the window shows, clear for clear and run
  // for run, would change no pixel: the window keeps its picture. Played
  // frames are always drawn and swapped (the swap may be what paces them).
  const bool repeat = paced && window_ && holding_back_ && shown_valid_ && cleared_this_frame_ && !frame_unnoted_ &&
                      frame_drawing_.repeats(shown_);
  if (!repeat) draw_held_back();
  if (repeat) {
    ++frames_not_drawn_;
  } else if (paced) {
    std::swap(shown_, frame_drawing_);  // the storage of the frame shown before is reused
    shown_valid_ = window_ && cleared_this_frame_ && !frame_unnoted_;
  } else {
    shown_valid_ = false;
  }
  cleared_this_frame_ = false;
  frame_unnoted_ = false;
  draw_calls_last_frame_ = draw_calls_;
  draw_calls_ = 0;
  kept_text_last_frame_ = kept_text_;
  kept_text_ = 0;
  over_kept_frame_ = false;
  frame_drawing_.run_count = 0;  // what the next frame draws is noted afresh
  text_cache_.end_frame(++frame_);
  if (window_) {
    if (!repeat) {
      set_swap_interval(vsync ? 1 : 0);
      SDL_GL_SwapWindow(window_);
    }
    update_viewport();
  }
  pump_events_now();
  // The next frame is held back for as long as it repeats this one.
  holding_back_ = shown_valid_ && gl_alive;
  frame_presented();
}

void tsdl_platform::present_paced() {
  sleep_until_us(pacer_.due_us(static_cast<double>(now_us())));
  swap_buffers(false, true);
}

void tsdl_platform::flip(bool sync) {
  keep_frame();
  swap_buffers(vsync_paces(sync, vsync_ok_, refresh_hz_), false);
}

// ---- drawing in runs of quads ----

void tsdl_platform::bind_texture(unsigned texture) {
  const int texturing = texture != 0 ? 1 : 0;
  if (texturing != gl_texturing_) {
    if (texturing)
      glEnable(GL_TEXTURE_2D);
    else
      glDisable(GL_TEXTURE_2D);
    gl_texturing_ = texturing;
  }
  if (texture != 0 && texture != bound_texture_) {
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_texture_ = texture;
  }
}

void tsdl_platform::queue_quad(unsigned texture, const tquad_transform& t, const tquad_area& area) {
  queue_quad(texture, t, area, draw_state());
}

void tsdl_platform::queue_quad(unsigned texture, const tquad_transform& t, const tquad_area& area,
                               const tdraw_state& state) {
  // Blended at alpha 0 or wholly off the canvas, a quad changes no pixel.
  if (state.alpha_blend && state.alpha_byte() == 0) return;
  // Nor does one that something opaque drawn later will cover.
  if (!quad_reaches_canvas(t, area, canvas_w_, std::min<double>(canvas_h_, covered_below_))) return;
  // A rectangle at full alpha blends to its own colour: drawn without
  // blending it gives the same pixels, and a software renderer writes them
  // without reading the ones below (the water covers most of the screen).
  const bool opaque_rect = texture == 0 && state.alpha_byte() == 255;
  const tquad_settings settings{texture, state.alpha_blend && !opaque_rect};
  if (batch_.breaks_run(settings)) end_run();
  batch_.add(settings, t, area, state);
}

void tsdl_platform::end_run() {
  if (batch_.empty()) return;
  if (!gl_alive) {
    batch_.clear();
    return;
  }
  const tquad_settings& settings = batch_.settings();
  frame_drawing_.note_run(settings, batch_.vertices());
  if (holding_back_) {
    // Held back while the frame, cleared as the shown one was, repeats it.
    if (!cleared_this_frame_ || !frame_drawing_.run_repeats(frame_drawing_.run_count - 1, shown_)) draw_held_back();
    batch_.clear();
    return;
  }
  bind_texture(settings.texture);
  set_blending(settings.blend);
  draw_quads(batch_.vertices());
  batch_.clear();
}

void tsdl_platform::draw_held_back() {
  if (!holding_back_) return;
  holding_back_ = false;
  if (cleared_this_frame_) clear_canvas(frame_drawing_.clear_r, frame_drawing_.clear_g, frame_drawing_.clear_b);
  for (size_t i = 0; i < frame_drawing_.run_count; ++i) {
    const tframe_drawing::trun& run = frame_drawing_.runs[i];
    bind_texture(run.settings.texture);
    set_blending(run.settings.blend);
    draw_quads(run.vertices);
  }
}

void tsdl_platform::flush_quads() {
  end_run();
  draw_held_back();
}

void tsdl_platform::before_texture_change() {
  flush_quads();
  frame_unnoted_ = true;
}

void tsdl_platform::set_blending(bool blend) {
  const int blending = blend ? 1 : 0;
  if (blending == gl_blending_) return;
  if (blending)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  gl_blending_ = blending;
}

void tsdl_platform::draw_quads(const std::vector<tquad_vertex>& v) {
  if (v.empty()) return;
  constexpr GLsizei stride = sizeof(tquad_vertex);
  glVertexPointer(2, GL_FLOAT, stride, &v[0].x);
  glTexCoordPointer(2, GL_FLOAT, stride, &v[0].u);
  glColorPointer(4, GL_UNSIGNED_BYTE, stride, &v[0].r);
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(v.size()));
  ++draw_calls_;
}

// Whether quads drawn with the transform show their texture minified on
// the screen, where mipmaps are needed: the canvas may be scaled up or down
// to fit the window.
bool tsdl_platform::minified(const tquad_transform& t) const {
  const double view_scale = canvas_w_ > 0 ? static_cast<double>(view_w_) / canvas_w_ : 1.0;
  return !(t.smallest_scale() * view_scale >= 1.0);
}

// Done the first time a picture is drawn smaller than its own size, so
// pictures only ever drawn at full size (the logo, the key caps) never pay
// for mipmaps, at start-up or per pixel. Levels made ahead are used when
// given.
void tsdl_platform::ensure_mipmaps(unsigned texture, bool& mipmapped, int width, int height, int channels,
                                   const std::vector<tmip_level>* made) {
  if (mipmapped) return;
  // The texture changes: the quads queued with it are drawn first.
  before_texture_change();
  bind_texture(texture);
  upload_mipmaps(made ? *made : mipmaps_of_texture(width, height, channels), channels);
  mipmapped = true;
}

// ---- primitives ----

void tsdl_platform::clear_screen() {
  if (!display_open_) return;
  end_run();
  const tdraw_state& state = draw_state();
  const uint8_t r = tdraw_state::colour_byte(state.clear_r), g = tdraw_state::colour_byte(state.clear_g),
                b = tdraw_state::colour_byte(state.clear_b);
  // Whatever was drawn or held back before is cleared away.
  frame_drawing_.note_clear(r, g, b);
  cleared_this_frame_ = true;
  if (holding_back_ && r == shown_.clear_r && g == shown_.clear_g && b == shown_.clear_b) return;
  holding_back_ = false;
  clear_canvas(r, g, b);
}

void tsdl_platform::clear_canvas(uint8_t r, uint8_t g, uint8_t b) {
  bool letterboxed = view_w_ != drawable_w_ || view_h_ != drawable_h_;
  if (letterboxed) {
    // The bars around a scaled canvas stay black whatever the clear colour.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view_x_, view_y_, view_w_, view_h_);
  }
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (letterboxed) glDisable(GL_SCISSOR_TEST);
}

void tsdl_platform::preload_media(const std::vector<std::string>& pictures, const std::string& font_path,
                                  int font_pixel_size) {
  preload_.start(pictures, font_path, font_pixel_size);
}

image_ref tsdl_platform::load_image(const std::string& path) {
  if (!gl_alive) return nullptr;  // pictures live in the display's context
  tdecoded_picture picture;
  if (!preload_.take_picture(path, picture) && !decode_picture(path, picture)) return nullptr;
  const int limit = max_texture_size();
  if (picture.width > limit || picture.height > limit) {
    std::fprintf(stderr, "%s: %dx%d is larger than the largest texture (%d)\n", path.c_str(), picture.width,
                 picture.height, limit);
    return nullptr;
  }
  auto img = std::make_shared<tsdl_image>();
  img->path = path;
  img->width = picture.width;
  img->height = picture.height;
  img->pending = std::move(picture.rgba);
  return img;
}

void tsdl_platform::draw_image(const image_ref& image, double x, double y) {
  auto* img = dynamic_cast<tsdl_image*>(image.get());
  if (!img || !display_open_) return;
  if (!img->texture) {
    if (img->pending.empty()) return;
    before_texture_change();
    glGenTextures(1, &img->texture);
    bind_texture(img->texture);
    upload_texture(img->pending.data(), img->width, img->height, 4);
    img->pending = {};
  }
  const tquad_transform t(draw_state(), x, y);
  if (minified(t)) ensure_mipmaps(img->texture, img->mipmapped, img->width, img->height, 4);
  const timage_handle h = image_handle(*img);
  queue_quad(img->texture, t, {-h.x, -h.y, img->width - h.x, img->height - h.y, 0, 0, 1, 1});
}

void tsdl_platform::draw_rect(double x, double y, double w, double h) {
  if (!display_open_) return;
  queue_quad(0, tquad_transform(draw_state(), x, y), {0, 0, w, h, 0, 0, 0, 0});
}

// ---- the font's texture ----

void tsdl_platform::upload_font_texture() {
  if (!font_ || font_ == font_in_texture_ || !gl_alive) return;
  if (font_->atlas_width() > max_texture_size() || font_->atlas_height() > max_texture_size()) {
    std::fprintf(stderr, "%s: glyph atlas too large for this OpenGL\n", font_->path().c_str());
    return;
  }
  before_texture_change();
  if (!font_texture_) glGenTextures(1, &font_texture_);
  bind_texture(font_texture_);
  // Coverage as alpha: with GL_MODULATE the glyph takes the current colour.
  upload_texture(font_->pixels().data(), font_->atlas_width(), font_->atlas_height(), 1);
  font_mipmapped_ = false;
  // Mipmaps made ahead go in at once: the texture then takes its final
  // shape in one go, before the first frame draws with it.
  if (const std::vector<tmip_level>* made = preload_.font_mipmaps(font_.get())) {
    upload_mipmaps(*made, 1);
    font_mipmapped_ = true;
  }
  font_in_texture_ = font_;
  forget_kept_text();
}
