#pragma once
// The services the game asks of its platform: application, display, drawing,
// text, input, audio, dialogs, clock and random numbers. Game code reaches
// them through plat(); two backends implement them: SDL2 + OpenGL for the
// real game and a recording, scripted headless one for tests and tools.
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "platform/draw_state.h"
#include "platform/frame_input.h"
#include "platform/key_bindings.h"
#include "platform/keys.h"
#include "platform/net_request.h"
#include "platform/park_miller.h"
#include "platform/signing_key.h"
#include "platform/start_link.h"

// A set of the game's keys, one bit per key.
using tkey_set = std::bitset<static_cast<size_t>(tkey::count)>;

// A loaded picture. Its handle is the point placed at the drawing position and
// around which it scales and rotates: the top-left corner until centred.
struct timage {
  virtual ~timage() = default;
  std::string path;
  int width = 0;
  int height = 0;
  bool centred = false;
};

// A loaded sound (WAV or OGG, not looping).
struct tsound {
  virtual ~tsound() = default;
  std::string path;
};

using image_ref = std::shared_ptr<timage>;
using sound_ref = std::shared_ptr<tsound>;

// An audio channel; -1 means none (no audio device, or none free).
using channel_id = int;
constexpr channel_id no_channel = -1;

class platform {
 public:
  virtual ~platform() = default;

  // Application.
  virtual void set_title(const std::string& title) = 0;
  // True when the window was closed (or Quit chosen) since the last call.
  virtual bool take_quit_request() = 0;
  // Ends the process with the status. Never returns (the headless backend
  // throws tprocess_end so that a test can catch it).
  [[noreturn]] virtual void end_process(int status) = 0;

  // Display. Opening a mode that cannot be had falls back to a window.
  virtual void open_display(int width, int height, bool fullscreen) = 0;
  virtual void close_display() = 0;
  virtual void show_pointer(bool shown) = 0;
  // Present the frame paced to 60 frames per second (menus, splash, game over).
  virtual void present_paced() = 0;
  // Present the frame at once; with sync, wait for the vertical blank where
  // that is possible and the display runs at 60 Hz (play and tutorial frames,
  // which keep their own pace with the clock).
  virtual void flip(bool sync) = 0;

  // Drawing state, kept here for both backends (see draw_state.h).
  void set_clear_colour(int r, int g, int b);
  void set_colour(int r, int g, int b);
  void get_colour(int& r, int& g, int& b) const;
  void set_alpha(double alpha);  // clamped to 0..1 when used
  // Everything drawn until the fade is set back to 1 is this see-through
  // besides its own alpha (draw_state.h).
  void set_fade(double fade);
  void set_scale(double sx, double sy);
  void set_rotation(double degrees);
  void set_alpha_blend();
  const tdraw_state& draw_state() const { return draw_; }

  // Primitives.
  virtual void clear_screen() = 0;
  // A hint, before the display opens, of the pictures and the font about to
  // be loaded: a backend may read them meanwhile. Loading stays as without it.
  virtual void preload_media(const std::vector<std::string>& /*pictures*/, const std::string& /*font_path*/,
                             int /*font_pixel_size*/) {}
  // Media that come after the start (the web page fetches what its first
  // menu does not need once that menu is shown): how much of a media file
  // has come, 0 to 100 (-1: it did not come; asking for the later media
  // again tries again), and the word that the first menu is on the screen.
  // Where the media lie on disk every file is there (100) from the start.
  virtual int media_percent(const std::string& /*path*/) { return 100; }
  virtual void fetch_later_media() {}
  // Images: null when the file is missing or cannot be decoded; drawing a
  // null image draws nothing.
  virtual image_ref load_image(const std::string& path) = 0;
  // From now on the image scales and rotates around its centre.
  void centre_handle(const image_ref& image);
  virtual void draw_image(const image_ref& image, double x, double y) = 0;
  virtual void draw_rect(double x, double y, double w, double h) = 0;
  // A promise about the rest of the frame: an opaque rectangle drawn later
  // covers every canvas pixel below row y (the water), so whatever lies
  // wholly below it now may be left out. uncovered takes the promise back,
  // before that rectangle is drawn; each present takes it back too.
  static constexpr double uncovered = 1e300;
  virtual void set_covered_below(double /*y*/) {}

  // Text: one image font rasterised from a TrueType file; strings are drawn
  // with their top-left corner at the point in the current colour and scale.
  virtual bool load_font(const std::string& path, int pixel_size) = 0;
  virtual void draw_text(const std::string& text, double x, double y) = 0;
  virtual double text_width(const std::string& text) = 0;   // unscaled pixels
  virtual double text_height(const std::string& text) = 0;  // unscaled pixels

  // Input. The platform takes it from its events once per frame: the first
  // read after a present polls, and every read until the next present sees
  // the same keys, presses, pointer and button.
  int key_hits(tkey key);  // the frame's presses; a press counts in one frame only
  bool key_down(tkey key);
  int next_char();             // 0 when none; Backspace 8, Delete 127
  void flush_keys();           // discard presses, held states and typed characters
  bool mouse_down();           // left button
  bool pointer_button_down();  // the mouse's button alone, not a controller's fire
  int mouse_x();               // pointer position in canvas pixels
  int mouse_y();
  // Takes a new frame's input now, for a wait that presents nothing (the pause).
  void poll_input();
  // Gives the rest of this frame an input of the game's own instead of the
  // player's: the keys in held are down and the others up, none pressed;
  // the pointer and the button as given. A replay plays its recorded frames
  // this way; the player's live input waits for the next poll.
  void replace_frame_input(const tkey_set& held, int x, int y, bool button);
  // The rest of this frame sees the key held (not pressed), as if the player
  // held it: a target on the screen that stands for the key (the pause's
  // LEAVE GAME for Esc), so the game and a replay being kept see the key.
  void hold_key_this_frame(tkey key);
  // Whether any key or mouse button at all went down in this frame, the
  // game's keys or others.
  bool any_press();
  // A game controller aims (gamepad.h): its right stick moved or one of its
  // buttons was pressed since the mouse last moved or clicked. Its right
  // stick's direction, each axis -1..1, is (0, 0) at rest.
  bool controller_aims();
  double aim_stick_x();
  double aim_stick_y();
  // Every read of the pointer until the next poll sees this point (the
  // controller's aiming cross stands in for the pointer).
  void place_pointer(int x, int y);
  // True once after the window lost the focus or was minimised; the held
  // keys and the button were let go then.
  virtual bool take_focus_lost() = 0;
  // The word for a press of the pointer in a screen's hint, in capitals:
  // "CLICK" with a mouse, "TAP" where the pointer is a finger (the page).
  virtual std::string pointer_press_word() const { return "CLICK"; }
  // While asked, the game reads typed text (a name, an address): a backend
  // without a keyboard of its own shows one (the page's field for a phone's
  // keyboard), over the rows from top, height high, where the screen shows
  // the text (height 0: where GAME OVER shows the name).
  virtual void ask_text(bool /*asked*/, int /*top*/ = 0, int /*height*/ = 0) {}

  // The paused picture. A backend that shows frames keeps the last play
  // frame presented with flip, and draws it again over the whole canvas on
  // request (false when it keeps none, as one that draws nothing). True once
  // after the window lost its pixels or changed size (exposed, resized,
  // restored) or a screenshot was asked for: a frame that waits must be
  // drawn and presented again.
  virtual bool draw_kept_frame() { return false; }
  virtual bool take_redraw_needed() { return false; }

  // The player's own keys (key_bindings.h). Bindings that differ from the
  // ones in use let go of every key, as flush_keys does, so that no game key
  // stays held by a key that no longer drives it.
  const tkey_bindings& key_bindings() const { return input_.bindings; }
  void set_key_bindings(const tkey_bindings& bindings);
  // The last key pressed in this frame that could be bound, or
  // key_place::none: the menu keys, T and F12 never are.
  tkey_place bindable_press();
  // A key's name as the player's keyboard layout calls it ("A", "Left
  // Shift", "Q" for the place of QWERTY's A on an AZERTY keyboard); never
  // empty.
  virtual std::string key_name(tkey_place place) = 0;

  // Audio. Every call accepts a null sound or no_channel and then does nothing.
  virtual sound_ref load_sound(const std::string& path) = 0;
  virtual channel_id allocate_channel() = 0;
  virtual void cue_sound(const sound_ref& sound, channel_id channel) = 0;  // cued paused
  virtual void set_channel_volume(channel_id channel, double volume) = 0;  // 0..1
  virtual void resume_channel(channel_id channel) = 0;
  // Holds a playing channel where it is; resume_channel goes on from there.
  virtual void pause_channel(channel_id channel) = 0;
  virtual bool channel_playing(channel_id channel) = 0;
  virtual void stop_channel(channel_id channel) = 0;

  // Dialogs, titled with the application title. When no dialog can be shown
  // the text goes to stderr and the answer that keeps data is taken.
  virtual void notify(const std::string& text) = 0;
  virtual bool confirm(const std::string& text) = 0;  // OK true, Cancel false
  virtual int proceed(const std::string& text) = 0;   // Yes 1, No 0, Cancel -1
  virtual void open_url(const std::string& url) = 0;
  // Puts the text on the clipboard, for the player to paste elsewhere (a
  // link to share); a platform without one keeps nothing.
  virtual void copy_text(const std::string& /*text*/) {}

  // Clock.
  virtual int millisecs() = 0;
  virtual void sleep_ms(int ms) = 0;
  // Returns once millisecs() has reached target (a later value on the
  // wrapping clock), soon after it does, having slept rather than spun.
  virtual void wait_until_ms(int target) = 0;

  // The calendar: ms since 1970, UTC (the board's days, the outbox's pauses).
  virtual int64_t utc_ms();

  // Network (net_request.h). Starts a request and returns at once; a
  // platform without network returns no_net_ticket, whose answer is
  // unreachable. take_answer gives the answer once, when it has come or the
  // request failed, and nothing while it is under way. A dropped request's
  // answer is thrown away when it comes.
  virtual net_ticket start_request(const tnet_request& /*request*/) { return no_net_ticket; }
  virtual std::optional<tnet_answer> take_answer(net_ticket ticket);
  virtual void drop_request(net_ticket /*ticket*/) {}

  // The player's signing key (signing_key.h): made, found again from its
  // text, and random bytes beside it (the requests' nonces). The defaults are
  // the crypto library's (libsodium); the page's backend has the browser's.
  // signing_trouble is empty when keys can be had, else why not (shown to
  // the player, who then cannot turn ONLINE on).
  virtual std::string signing_trouble() { return crypto_library::trouble(); }
  virtual signing_key_ref make_signing_key() { return crypto_library::make_key(); }
  virtual signing_key_ref signing_key_from_text(std::string_view text) { return crypto_library::key_from_text(text); }
  virtual bool random_bytes(void* out, size_t size) { return crypto_library::random_bytes(out, size); }

  // What the player asked for when starting the game (start_link.h): a run
  // to watch or to race, from the page's address; none by default.
  virtual tstart_link start_link() { return {}; }
  // The world board that served the game, when it was served by one (the
  // page at a board's /play/); empty otherwise. Asked once, at start-up.
  virtual std::string serving_board() { return {}; }

  // The random generator (Park-Miller), seeded by the game.
  tpark_miller& rng() { return rng_; }
  // Bits that differ from one start of the program to the next and between
  // machines, for the seeds of games the player starts (fresh_game_seed):
  // the system's random bytes mixed with the calendar. The headless platform
  // gives its virtual calendar, so a scripted game repeats.
  virtual uint64_t wide_seed_bits();

  // Work the application does between frames (the outbox sends runs to the
  // board): called after every present, in menus and in play alike. It may
  // only poll and must return at once; it never touches a world.
  std::function<void()> between_frames;

  // Where the media lie and where the player's files are kept; set once by
  // the program entry (a fresh platform uses the working folder for both).
  tfolders& folders() { return folders_; }

 protected:
  // Delivers the events that arrived since the last call into input().
  virtual void gather_input() = 0;
  tframe_input& input() { return input_; }
  const tframe_input& input() const { return input_; }
  // A frame was presented: the next read of input polls, and the work
  // between frames runs.
  void frame_presented() {
    input_polled_ = false;
    if (between_frames) between_frames();
  }

 private:
  void poll_if_new_frame();

  tpark_miller rng_;
  tfolders folders_;
  tdraw_state draw_;
  tframe_input input_;
  bool input_polled_ = false;
};

// The platform the game runs on; installed by the program entry or by a test,
// for the calling thread (the board server's workers each install their own).
platform& plat();
void install_platform(platform* p);

// Thrown by a backend's end_process where the process must not really end.
struct tprocess_end {
  int status;
};

// Playing a sound on a fresh channel at a volume: allocate a channel, cue the
// sound on it, set the volume, resume.
void play_sound(const sound_ref& sound, double volume);
