// The web backend's display: a WebGL 2 context on the page's canvas, drawing
// the quad batch with one small shader (colour times texture; untextured
// quads sample a white texel), pictures decoded by stb_image (when there is
// time for it, or when first drawn) and the font atlas as one texture of
// one byte a pixel. A frame is drawn into a frame buffer of our own and
// copied to the canvas when presented: the browser shows the canvas whenever
// the game hands it its turn (the game sleeps in the middle of some frames),
// and must then show the last whole frame, never half of the next. The
// canvas keeps the game's size in pixels; the page scales it to the window,
// keeping its shape, with bars (shell.html).
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/web/web_platform.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

// Quads drawn by one call at most: their corners fit 16-bit indices.
constexpr int quads_per_call = 16384;

const char* const vertex_shader = R"(#version 300 es
uniform vec2 canvas_size;
in vec2 position;
in vec2 uv;
in vec4 colour;
out vec2 v_uv;
out vec4 v_colour;
void main() {
  v_uv = uv;
  v_colour = colour;
  vec2 p = position / canvas_size * 2.0 - 1.0;
  gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
})";

const char* const fragment_shader = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
uniform bool coverage;  // the font's atlas: its red is the alpha of white
in vec2 v_uv;
in vec4 v_colour;
out vec4 colour;
void main() {
  vec4 t = texture(picture, v_uv);
  colour = v_colour * (coverage ? vec4(1.0, 1.0, 1.0, t.r) : t);
})";

struct tweb_image : timage {
  GLuint texture = 0;
  std::vector<uint8_t> file;     // the PNG file until it is decoded
  std::vector<uint8_t> pending;  // RGBA until the first drawing uploads it
  ~tweb_image() override {
    if (texture) glDeleteTextures(1, &texture);
  }
  // The file's pixels into pending; a picture that cannot be decoded draws
  // nothing.
  void decode() {
    if (file.empty()) return;
    int w = 0, h = 0, channels = 0;
    uint8_t* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    file = {};
    if (!pixels) {
      std::fprintf(stderr, "%s: the picture cannot be decoded\n", path.c_str());
      return;
    }
    if (w == width && h == height) pending.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    // A picture without alpha is keyed on black, as on the desktop.
    if (channels == 3) {
      for (size_t i = 0; i < pending.size(); i += 4) {
        if (pending[i] == 0 && pending[i + 1] == 0 && pending[i + 2] == 0) pending[i + 3] = 0;
      }
    }
  }
};

// Longer than this before a frame is due, the page decodes a waiting picture.
constexpr double decode_room_ms = 4;

GLuint compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
  }
  return s;
}

// Uploads pixels (GL_RGBA, or GL_R8: one byte a pixel) with mipmaps, for
// pictures drawn smaller than they are.
void upload_pixels(const uint8_t* pixels, int w, int h, GLenum format) {
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format == GL_R8 ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The file's bytes, or nothing when it cannot be read.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

}  // namespace

// The canvas's WebGL 2 context, which the page makes while CLICK TO PLAY is
// shown (shell.html), or at once if it has not yet: no alpha, depth or
// antialiasing; the drawing buffer kept, so the last frame stays shown while
// the game waits; no extensions, which the drawing does not need and whose
// turning on takes a good part of the context's making.
EM_JS(int, page_gl_context, (), { return zimbozarPage.glContext(); });

bool tweb_platform::create_context() {
  context_ = page_gl_context();
  if (context_ <= 0 || emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, compile(GL_VERTEX_SHADER, vertex_shader));
  glAttachShader(program_, compile(GL_FRAGMENT_SHADER, fragment_shader));
  glBindAttribLocation(program_, 0, "position");
  glBindAttribLocation(program_, 1, "uv");
  glBindAttribLocation(program_, 2, "colour");
  glLinkProgram(program_);
  glUseProgram(program_);
  canvas_size_uniform_ = glGetUniformLocation(program_, "canvas_size");
  coverage_uniform_ = glGetUniformLocation(program_, "coverage");

  glGenBuffers(1, &vertex_buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  constexpr GLsizei stride = sizeof(tquad_vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(tquad_vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(tquad_vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(tquad_vertex, r)));
  // Each quad's corners come top-left, top-right, bottom-right, bottom-left:
  // two triangles.
  std::vector<uint16_t> indices;
  for (int q = 0; q < quads_per_call; ++q) {
    const auto b = static_cast<uint16_t>(q * 4);
    indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                   static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
  }
  glGenBuffers(1, &index_buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_texture_);
  glBindTexture(GL_TEXTURE_2D, white_texture_);
  upload_pixels(white, 1, 1, GL_RGBA);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of any width, tightly packed
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  bound_texture_ = ~0u;
  blending_ = -1;
  coverage_ = -1;
  return true;
}

void tweb_platform::open_display(int width, int height, bool fullscreen) {
  if (width <= 0 || height <= 0) return;
  canvas_w_ = width;
  canvas_h_ = height;
  emscripten_set_canvas_element_size("#canvas", width, height);
  if (!context_ && !create_context()) {
    // Said on the page, which shows no goodbye after it.
    std::fprintf(stderr, "%s: this browser gives the page no WebGL 2\n", title_.c_str());
    EM_ASM({
      zimbozarPage.problem('this browser has no WebGL 2, which the game draws with. ' +
                           'Try a recent Chrome, Firefox, Edge or Safari, or turn on hardware acceleration.');
    });
    emscripten_force_exit(1);
  }
  // The frame buffer the frames are drawn in, of the canvas's size.
  if (!frame_buffer_) glGenFramebuffers(1, &frame_buffer_);
  if (!frame_pixels_) glGenRenderbuffers(1, &frame_pixels_);
  glBindRenderbuffer(GL_RENDERBUFFER, frame_pixels_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frame_pixels_);
  glViewport(0, 0, width, height);
  glUniform2f(canvas_size_uniform_, static_cast<float>(width), static_cast<float>(height));
  EM_ASM({ zimbozarPage.fit($0, $1); }, width, height);
  // Browsers allow full screen only on a key or click: the page asks on the
  // one just made or on the next (shell.html).
  EM_ASM({ zimbozarPage.wantFullscreen(!!$0); }, fullscreen);
  display_open_ = true;
  kept_valid_ = false;
  upload_font_texture();
}

void tweb_platform::close_display() {
  if (!display_open_) return;
  flush_quads();
  display_open_ = false;
}

void tweb_platform::show_pointer(bool shown) {
  EM_ASM({ document.getElementById('canvas').style.cursor = $0 ? 'default' : 'none'; }, shown);
}

void tweb_platform::present() {
  flush_quads();
  if (context_ && display_open_) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, canvas_w_, canvas_h_, 0, 0, canvas_w_, canvas_h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer_);
  }
  frame_drawing_.run_count = 0;  // what the next frame draws is noted afresh
  // The page counts the frames (its tests and figures read the count), and
  // shows the on-screen controls over the play only (web_touch.js).
  EM_ASM({ zimbozarPage.frames += 1; });
  if (play_shown_ != (page_play_shown_ == 1)) {
    page_play_shown_ = play_shown_ ? 1 : 0;
    EM_ASM(
        {
          if (zimbozarPage.showsPlay) zimbozarPage.showsPlay(!!$0);
        },
        play_shown_);
  }
  play_shown_ = false;
  // The browser shows the canvas, runs the page's events and comes back.
  emscripten_sleep(0);
  frame_presented();
}

void tweb_platform::present_paced() {
  const double due_ms = pacer_.due_us(now_ms() * 1000) / 1000;
  for (;;) {
    const double remaining = due_ms - now_ms();
    if (remaining > decode_room_ms && decode_one_image()) continue;
    if (remaining <= 1) break;
    emscripten_sleep(static_cast<unsigned>(remaining - 1));
  }
  present();
}

void tweb_platform::flip(bool) {
  play_shown_ = true;
  keep_frame();
  present();
}

void tweb_platform::clear_screen() {
  if (!display_open_) return;
  flush_quads();
  const tdraw_state& s = draw_state();
  const uint8_t r = tdraw_state::colour_byte(s.clear_r), g = tdraw_state::colour_byte(s.clear_g),
                b = tdraw_state::colour_byte(s.clear_b);
  clear_canvas(r, g, b);
  frame_drawing_.note_clear(r, g, b);
}

void tweb_platform::clear_canvas(uint8_t r, uint8_t g, uint8_t b) {
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void tweb_platform::queue_quad(unsigned texture, const tquad_transform& t, const tquad_area& area) {
  const tdraw_state& state = draw_state();
  if (state.alpha_blend && state.alpha_byte() == 0) return;
  if (!quad_reaches_canvas(t, area, canvas_w_, canvas_h_)) return;
  const tquad_settings settings{texture, state.alpha_blend};
  if (batch_.breaks_run(settings) || batch_.quad_count() >= quads_per_call) flush_quads();
  batch_.add(settings, t, area, state);
}

void tweb_platform::flush_quads() {
  if (batch_.empty()) return;
  if (!context_) {
    batch_.clear();
    return;
  }
  draw_run(batch_.settings(), batch_.vertices());
  frame_drawing_.note_run(batch_.settings(), batch_.vertices());
  batch_.clear();
}

void tweb_platform::draw_run(const tquad_settings& s, const std::vector<tquad_vertex>& v) {
  const unsigned texture = s.texture ? s.texture : white_texture_;
  if (texture != bound_texture_) {
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_texture_ = texture;
  }
  const int coverage = texture == font_texture_ ? 1 : 0;
  if (coverage != coverage_) {
    glUniform1i(coverage_uniform_, coverage);
    coverage_ = coverage;
  }
  if ((s.blend ? 1 : 0) != blending_) {
    if (s.blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    blending_ = s.blend ? 1 : 0;
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(tquad_vertex)), v.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(v.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
}

// A picture is read at once and decoded later: in the time a frame waits to
// be due (present_paced), else when it is first drawn. Only its size is
// needed before that, and the splash shows sooner for it.
image_ref tweb_platform::load_image(const std::string& path) {
  std::vector<uint8_t> bytes = file_bytes(path);
  if (bytes.empty()) return nullptr;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0)
    return nullptr;
  auto img = std::make_shared<tweb_image>();
  img->path = path;
  img->width = w;
  img->height = h;
  img->file = std::move(bytes);
  undecoded_.push_back(img);
  return img;
}

bool tweb_platform::decode_one_image() {
  while (!undecoded_.empty()) {
    const std::shared_ptr<timage> image = undecoded_.front().lock();
    undecoded_.erase(undecoded_.begin());
    auto* img = dynamic_cast<tweb_image*>(image.get());
    if (img && !img->file.empty()) {
      img->decode();
      return true;
    }
  }
  return false;
}

void tweb_platform::draw_image(const image_ref& image, double x, double y) {
  auto* img = dynamic_cast<tweb_image*>(image.get());
  if (!img || !display_open_) return;
  if (!img->texture) {
    img->decode();
    if (img->pending.empty()) return;
    flush_quads();
    glGenTextures(1, &img->texture);
    glBindTexture(GL_TEXTURE_2D, img->texture);
    bound_texture_ = img->texture;
    upload_pixels(img->pending.data(), img->width, img->height, GL_RGBA);
    img->pending = {};
  }
  const tquad_transform t(draw_state(), x, y);
  const timage_handle h = image_handle(*img);
  queue_quad(img->texture, t, {-h.x, -h.y, img->width - h.x, img->height - h.y, 0, 0, 1, 1});
}

void tweb_platform::draw_rect(double x, double y, double w, double h) {
  if (!display_open_) return;
  queue_quad(0, tquad_transform(draw_state(), x, y), {0, 0, w, h, 0, 0, 0, 0});
}

// ---- text, glyph by glyph from the shared atlas ----

bool tweb_platform::load_font(const std::string& path, int pixel_size) {
  font_ = shared_font_atlas(path, pixel_size, true);
  upload_font_texture();
  return font_ != nullptr;
}

void tweb_platform::upload_font_texture() {
  if (!font_ || font_ == font_in_texture_ || !context_) return;
  flush_quads();
  // The coverage as it is, one byte a pixel: the shader draws it as the
  // alpha of white.
  if (!font_texture_) glGenTextures(1, &font_texture_);
  glBindTexture(GL_TEXTURE_2D, font_texture_);
  bound_texture_ = font_texture_;
  upload_pixels(font_->pixels().data(), font_->atlas_width(), font_->atlas_height(), GL_R8);
  font_in_texture_ = font_;
}

void tweb_platform::draw_text(const std::string& text, double x, double y) {
  if (!font_ || !display_open_) return;
  upload_font_texture();
  if (font_ != font_in_texture_) return;
  const tquad_transform t(draw_state(), x, y);
  const double aw = font_->atlas_width(), ah = font_->atlas_height();
  double pen = 0;
  for (unsigned char c : text) {
    if (c < tfont_atlas::first_char) continue;
    const tglyph& g = font_->glyph(c);
    if (g.w > 0 && g.h > 0) {
      const double x0 = pen + g.left, y0 = g.top;
      queue_quad(
          font_texture_, t,
          {x0, y0, x0 + g.w, y0 + g.h, g.atlas_x / aw, g.atlas_y / ah, (g.atlas_x + g.w) / aw, (g.atlas_y + g.h) / ah});
    }
    pen += g.advance;
  }
}

double tweb_platform::text_width(const std::string& text) { return font_ ? font_->text_width(text) : 0; }

double tweb_platform::text_height(const std::string& text) { return font_ ? font_->text_height(text) : 0; }
