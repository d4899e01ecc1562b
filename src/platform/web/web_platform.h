#pragma once
// The web page's backend (Emscripten): a WebGL 2 canvas drawing the same
// quad batch as the desktop with a small shader, pictures decoded by
// stb_image, the shared font atlas, keys by their place (KeyboardEvent.code)
// through html5.h, OpenAL for sound (OGG by stb_vorbis, WAV read here), the
// page's own questions, and the player's folder kept in the browser's
// IndexedDB. The game's frame loops stay as they are: each present hands
// the browser its turn (ASYNCIFY) and comes back for the next frame.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_atlas.h"
#include "platform/frame_drawing.h"
#include "platform/frame_pacer.h"
#include "platform/platform.h"
#include "platform/quad_batch.h"
#include "platform/web/web_gamepad.h"

class tweb_audio;

class tweb_platform : public platform {
 public:
  // Where the page keeps the game's media (packed with the page) and the
  // player's files (kept in the browser's storage).
  static constexpr const char* data_folder = "/";
  static constexpr const char* player_folder = "/player";

  tweb_platform();
  ~tweb_platform() override;
  tweb_platform(const tweb_platform&) = delete;
  tweb_platform& operator=(const tweb_platform&) = delete;

  void set_title(const std::string& title) override;
  bool take_quit_request() override;
  [[noreturn]] void end_process(int status) override;

  void open_display(int width, int height, bool fullscreen) override;
  void close_display() override;
  void show_pointer(bool shown) override;
  void present_paced() override;
  void flip(bool sync) override;
  bool draw_kept_frame() override;

  void clear_screen() override;
  image_ref load_image(const std::string& path) override;
  // The later media, fetched by the page (web_later_media.cpp).
  int media_percent(const std::string& path) override;
  void fetch_later_media() override;
  void draw_image(const image_ref& image, double x, double y) override;
  void draw_rect(double x, double y, double w, double h) override;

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
  bool channel_playing(channel_id channel) override;
  void stop_channel(channel_id channel) override;

  bool take_focus_lost() override;
  std::string pointer_press_word() const override { return "TAP"; }
  void ask_text(bool asked, int top, int height) override;
  std::string key_name(tkey_place place) override;

  void notify(const std::string& text) override;
  bool confirm(const std::string& text) override;
  int proceed(const std::string& text) override;
  void open_url(const std::string& url) override;
  void copy_text(const std::string& text) override;

  // The board (web_network.cpp, by the Fetch API), the player's key
  // (web_signing.cpp, Web Crypto) and the page's address (web_links.cpp).
  net_ticket start_request(const tnet_request& request) override;
  std::optional<tnet_answer> take_answer(net_ticket ticket) override;
  void drop_request(net_ticket ticket) override;
  std::string signing_trouble() override;
  signing_key_ref make_signing_key() override;
  signing_key_ref signing_key_from_text(std::string_view text) override;
  bool random_bytes(void* out, size_t size) override;
  tstart_link start_link() override;
  std::string serving_board() override;

  int millisecs() override;
  void sleep_ms(int ms) override;
  void wait_until_ms(int target) override;

  // Events from html5.h (web_input.cpp), each already in canvas terms.
  void key_event(const char* key, const char* code, bool down, bool repeat);
  void pointer_event(double client_x, double client_y, int button, bool down, bool up);
  // A finger on the canvas, and the page's on-screen controls and name field
  // (web_touch.cpp).
  void touch_event(double client_x, double client_y, bool down, bool up);
  void game_key_event(tkey key, bool down);
  void typed_char_event(int c);
  void press_noted();  // a press of no key: a waiting game goes on
  void focus_lost();
  void ask_quit() { quit_requested_ = true; }
  // F12: the canvas's frame as a PNG download (web_screenshot.cpp).
  void save_screenshot();

 private:
  void gather_input() override;
  void listen_to_events();
  void listen_to_touch();
  // The pointer at a point of the page's window, in canvas pixels.
  void move_pointer_to(double client_x, double client_y);
  void keep_player_files();
  void present();
  void flush_quads();
  void draw_run(const tquad_settings& settings, const std::vector<tquad_vertex>& vertices);
  void clear_canvas(uint8_t r, uint8_t g, uint8_t b);
  // The last play frame, kept at its flip for a game that waits
  // (web_kept_frame.cpp).
  void keep_frame();
  void queue_quad(unsigned texture, const tquad_transform& t, const tquad_area& area);
  bool create_context();
  // Decodes the next picture still waiting for it; false when none waits.
  bool decode_one_image();
  void upload_font_texture();
  double now_ms() const;

  std::string title_ = "Zimbozar";
  bool quit_requested_ = false;
  bool focus_lost_ = false;
  bool play_shown_ = false;   // this frame shows the play (flipped, or the kept play frame)
  int page_play_shown_ = -1;  // what the page was last told of it
  bool display_open_ = false;
  int canvas_w_ = 0, canvas_h_ = 0;
  tframe_pacer pacer_;
  tweb_gamepads gamepads_;
  std::time_t last_screenshot_time_ = 0;
  int screenshots_this_second_ = 0;

  // WebGL.
  int context_ = 0;
  unsigned program_ = 0;
  unsigned vertex_buffer_ = 0, index_buffer_ = 0;
  unsigned white_texture_ = 0;
  unsigned frame_buffer_ = 0, frame_pixels_ = 0;  // where a frame is drawn until presented
  int canvas_size_uniform_ = -1;
  int coverage_uniform_ = -1;
  int coverage_ = -1;  // the shader draws the font's coverage (1) or a picture (0)
  unsigned bound_texture_ = ~0u;
  int blending_ = -1;
  tquad_batch batch_;
  tframe_drawing frame_drawing_;  // the frame being drawn
  tframe_drawing kept_frame_;     // the last play frame
  bool kept_valid_ = false;
  std::vector<std::weak_ptr<timage>> undecoded_;  // loaded pictures, in order, until decoded

  std::shared_ptr<const tfont_atlas> font_;
  std::shared_ptr<const tfont_atlas> font_in_texture_;
  unsigned font_texture_ = 0;

  std::unique_ptr<tweb_audio> audio_;
};
