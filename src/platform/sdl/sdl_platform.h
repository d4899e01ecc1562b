#pragma once
// The real backend: an SDL2 window with an OpenGL 2.1 compatibility context
// drawing textured quads in canvas pixels, in runs from a vertex array, SDL2_image for the PNG pictures,
// the FreeType glyph atlas as one alpha texture, SDL2_mixer channels and SDL
// message boxes. Input is kept from SDL's events, so pushed events and
// synthetic X events behave like real keys.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_atlas.h"
#include "platform/frame_drawing.h"
#include "platform/frame_pacer.h"
#include "platform/platform.h"
#include "platform/quad_batch.h"
#include "platform/text_cache.h"
#include "platform/window_fit.h"
#include "platform/sdl/curl_requests.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_preload.h"

class tsdl_platform : public platform {
 public:
  // The cache texture of kept strings, and the largest string it keeps.
  static constexpr int text_cache_width = 2048;
  static constexpr int text_cache_height = 1024;
  static constexpr int kept_text_max_height = 256;

  tsdl_platform();
  ~tsdl_platform() override;
  tsdl_platform(const tsdl_platform&) = delete;
  tsdl_platform& operator=(const tsdl_platform&) = delete;

  void set_title(const std::string& title) override;
  bool take_quit_request() override;
  [[noreturn]] void end_process(int status) override;

  void open_display(int width, int height, bool fullscreen) override;
  void close_display() override;
  void show_pointer(bool shown) override;
  void present_paced() override;
  void flip(bool sync) override;

  void clear_screen() override;
  void preload_media(const std::vector<std::string>& pictures, const std::string& font_path,
                     int font_pixel_size) override;
  image_ref load_image(const std::string& path) override;
  void draw_image(const image_ref& image, double x, double y) override;
  void draw_rect(double x, double y, double w, double h) override;
  void set_covered_below(double y) override { covered_below_ = y; }

  bool load_font(const std::string& path, int pixel_size) override;
  void draw_text(const std::string& text, double x, double y) override;
  double text_width(const std::string& text) override;
  double text_height(const std::string& text) override;

  sound_ref load_sound(const std::string& path) override;
  channel_id allocate_channel() override;
  void cue_sound(const sound_ref& sound, channel_id channel) override;
  void set_channel_volume(channel_id channel, double volume) override;
  void resume_channel(channel_id channel) override;
  void pause_channel(channel_id channel) override;
  bool take_focus_lost() override;
  bool draw_kept_frame() override;
  bool take_redraw_needed() override;
  std::string key_name(tkey_place place) override;
  bool channel_playing(channel_id channel) override;
  void stop_channel(channel_id channel) override;

  void notify(const std::string& text) override;
  bool confirm(const std::string& text) override;
  int proceed(const std::string& text) override;
  void open_url(const std::string& url) override;
  void copy_text(const std::string& text) override;

  int millisecs() override;
  void sleep_ms(int ms) override;
  void wait_until_ms(int target) override;

  net_ticket start_request(const tnet_request& request) override { return network_.start(request); }
  std::optional<tnet_answer> take_answer(net_ticket ticket) override;
  void drop_request(net_ticket ticket) override { network_.drop(ticket); }

  // For tools and tests of the real backend.
  bool audio_open() const { return audio_open_; }
  bool vsync_available() const { return vsync_ok_; }
  int display_refresh_rate() const { return refresh_hz_; }
  SDL_Window* window() const { return window_; }
  // The canvas as drawn so far in this frame, saved as a PNG file of the
  // canvas's size (what the next flip would show, without letterbox bars).
  bool save_canvas_png(const std::string& path);
  // Draws the quads queued so far, and the frame's drawing held back while
  // it repeated the picture on the screen. A flip does it; so must anything
  // that reads the frame buffer before one.
  void flush_quads();
  // Paced frames presented since the display opened that drew exactly what
  // the window showed already and were left undrawn (no swap).
  int64_t frames_not_drawn() const { return frames_not_drawn_; }
  // OpenGL draw calls of the last presented frame (one per run of quads).
  int draw_calls_last_frame() const { return draw_calls_last_frame_; }
  // Strings of the last presented frame copied from the cache of kept text.
  int kept_text_last_frame() const { return kept_text_last_frame_; }
  // Where F12 saves its pictures (made when the first is saved), and the
  // last one saved, empty when none.
  void set_screenshot_folder(const std::string& folder);
  const std::string& last_screenshot() const { return last_screenshot_; }
  // Game controllers (sdl_gamepad.cpp): the mappings of a controller
  // database file added when it is there (the number added, 0 when there is
  // no file, -1 when it cannot be read), and the controllers open now.
  int add_controller_mappings(const std::string& path);
  int controllers_connected() const;

 private:
  // One mixer channel and the channel id that holds it. A channel id is
  // handed out once; its mixer channel can go to another id after its sound
  // ended, so an old id never stops or restarts someone else's sound.
  struct tmix_channel {
    channel_id owner = no_channel;
    bool reserved = false;  // allocated, not yet cued: not free even though silent
    double volume = 1;
  };

  // Events.
  void gather_input() override;
  void pump_events();
  void pump_events_now();
  void handle_event(const SDL_Event& e);

  // Display.
  bool create_window(int width, int height, bool fullscreen);
  void update_viewport();
  // A window made smaller than smallest_window_ (where a window manager
  // does not keep to the minimum) is put back to it.
  void keep_readable_size();
  // Presents the frame. A paced frame that repeats the picture on the screen
  // is neither drawn nor swapped.
  void swap_buffers(bool vsync, bool paced);
  void set_swap_interval(int interval);
  void bind_texture(unsigned texture);
  void set_blending(bool blend);
  void draw_on_canvas();
  // Clears the canvas to the colour; bars around a letterboxed canvas stay black.
  void clear_canvas(uint8_t r, uint8_t g, uint8_t b);
  // Draws the quads' vertices with the texture and blending already set.
  void draw_quads(const std::vector<tquad_vertex>& vertices);
  // Ends the run of queued quads: notes it in the frame's drawing and draws
  // it, or holds it back while the frame repeats the shown one.
  void end_run();
  // Draws what the frame held back (its clear and runs so far); from then on
  // the frame draws as it goes.
  void draw_held_back();
  // Before a texture's pixels change: what was queued is drawn with the old
  // ones, and the window's picture no longer matches its drawing.
  void before_texture_change();
  void queue_quad(unsigned texture, const tquad_transform& t, const tquad_area& area);
  void queue_quad(unsigned texture, const tquad_transform& t, const tquad_area& area, const tdraw_state& state);
  bool minified(const tquad_transform& t) const;
  void ensure_mipmaps(unsigned texture, bool& mipmapped, int width, int height, int channels,
                      const std::vector<tmip_level>* made = nullptr);
  void upload_font_texture();
  // The last play frame kept for the pause (sdl_kept_frame.cpp): each frame's
  // clear and runs of quads are noted as they are drawn, and the play
  // frame's notes are kept at its flip.
  void keep_frame();

  // Text (sdl_text.cpp): strings drawn glyph by glyph, or copied from the
  // cache of strings that stay on the screen.
  void queue_glyphs(const std::string& text, const tquad_transform& t);
  void set_up_text_cache();
  void forget_kept_text();
  bool draw_kept_text(const std::string& text, double x, double y);
  bool render_kept_text(const ttext_key& key, ttext_entry& entry);
  void queue_kept_text(const ttext_entry& entry, double pixel_x, double pixel_y);

  // Screenshots (sdl_screenshot.cpp): saves the frame when F12 asked for it
  // and draws the label that says so.
  void screenshot_before_swap();
  bool save_screenshot();
  void draw_screenshot_label();

  // Audio.
  void open_audio();
  int mix_index(channel_id channel) const;
  int free_mix_channel();

  int message_box(Uint32 flags, const std::string& text, const std::vector<std::pair<int, std::string>>& buttons,
                  int return_button, int escape_button, int failed_answer);
  uint64_t now_us() const;
  // Sleeps until the clock reaches due_us: whole milliseconds, then short
  // naps (the limiter's way: a fraction of a ms late at most, never a spin).
  void sleep_until_us(double due_us);

  tcurl_requests network_;
  std::string title_ = "Zimbozar";
  bool quit_requested_ = false;
  bool focus_lost_ = false;
  bool video_ok_ = false;

  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  bool display_open_ = false;
  bool fullscreen_ = false;
  twindow_size smallest_window_;  // of a window (not full screen)
  int display_index_ = 0;         // the monitor the last window was on
  int canvas_w_ = 0, canvas_h_ = 0;
  int window_w_ = 1, window_h_ = 1;                        // in screen points
  int drawable_w_ = 1, drawable_h_ = 1;                    // in pixels (HiDPI: more than points)
  int view_x_ = 0, view_y_ = 0, view_w_ = 1, view_h_ = 1;  // the canvas in the drawable
  bool vsync_ok_ = false;
  int refresh_hz_ = 0;
  int swap_interval_ = -1;
  tframe_pacer pacer_;

  // What the context is set to (-1: not known), so that a run changes only
  // what differs from the last one.
  unsigned bound_texture_ = ~0u;
  int gl_texturing_ = -1;
  int gl_blending_ = -1;
  tquad_batch batch_;
  double covered_below_ = uncovered;  // canvas row; quads wholly below it are left out
  int draw_calls_ = 0;                // in the frame being drawn
  int draw_calls_last_frame_ = 0;

  std::shared_ptr<const tfont_atlas> font_;
  std::shared_ptr<const tfont_atlas> font_in_texture_;
  unsigned font_texture_ = 0;
  bool font_mipmapped_ = false;
  uint64_t font_generation_ = 0;  // a new one for each font put in the texture

  // The cache of strings kept as pixels; off when the OpenGL in use cannot
  // render into a texture.
  ttext_cache text_cache_{text_cache_width, text_cache_height};
  int text_cache_ready_ = -1;          // -1: not set up yet, 0: off, 1: on
  unsigned text_cache_texture_ = 0;    // coverage as alpha, drawn 1:1
  unsigned text_scratch_texture_ = 0;  // where a string is rendered first
  unsigned text_framebuffer_ = 0;
  int64_t frame_ = 0;  // frames presented
  int kept_text_ = 0;  // strings copied from the cache in the frame being drawn
  int kept_text_last_frame_ = 0;

  tmedia_preload preload_;

  uint64_t last_pump_us_ = 0;

  tframe_drawing frame_drawing_;  // the frame being drawn
  tframe_drawing kept_frame_;     // the last play frame
  bool kept_valid_ = false;
  // Set from drawing the kept frame until the next present: strings over it
  // are drawn glyph by glyph, so the cache of kept strings, whose pixels
  // the kept frame may show, stays as it is while a game waits.
  bool over_kept_frame_ = false;
  bool redraw_needed_ = false;
  // What the window shows, as it was drawn, and whether the window still
  // shows it (false after an expose, a resize, a texture's change, a frame
  // drawn past its notes). While a frame repeats it, its drawing is held
  // back: nothing goes to OpenGL until a clear or run differs.
  tframe_drawing shown_;
  bool shown_valid_ = false;
  bool holding_back_ = false;
  bool cleared_this_frame_ = false;
  bool frame_unnoted_ = false;  // the frame drew what its notes do not hold
  int64_t frames_not_drawn_ = 0;
  std::string screenshot_folder_ = "screenshots";
  bool screenshot_asked_ = false;
  std::string screenshot_label_;
  uint64_t screenshot_label_until_us_ = 0;
  std::string last_screenshot_;

  tsdl_gamepads gamepads_;

  bool audio_open_ = false;
  std::vector<tmix_channel> mix_;
  channel_id next_channel_ = 0;
};
