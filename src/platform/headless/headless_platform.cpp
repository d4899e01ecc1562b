/*
 * Plays the part of display, mixer, dialogs and clock without any device: drawing becomes recorded
 * calls, sound becomes logged events, and time is the counter now_us_. Drawing gathers in current_
 * until present_paced or flip moves the clock and end_frame turns it into last_. Whether a channel
 * still plays is worked out from the same clock, so sound, sleeping and frame timing agree.
 * Passing a frame or clock limit throws theadless_limit out of whichever call passed it.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/end_actions.h"
#include "platform/png_header.h"

namespace {

constexpr size_t max_audio_events = 100000;  // oldest dropped past this
constexpr size_t channel_prune_size = 256;   // finished channels forgotten past this

// A sound file is one the real mixer could decode: RIFF/WAVE or Ogg.
bool looks_like_sound(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char head[12] = {};
  in.read(head, sizeof head);
  // The count of bytes read guards each comparison: a file of 4 to 11 bytes can pass as Ogg but
  // not as WAVE. The sound data itself is not examined.
  if (in.gcount() >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) return true;
  return in.gcount() >= 4 && std::memcmp(head, "OggS", 4) == 0;
}

}  // namespace

// The pointers lead into this frame's calls and go stale when that vector changes or the frame is
// destroyed.
std::vector<const tdraw_call*> tframe::of_kind(tdraw_kind kind) const {
  std::vector<const tdraw_call*> out;
  for (const tdraw_call& c : calls) {
    if (c.kind == kind) out.push_back(&c);
  }
  return out;
}

const tdraw_call* tframe::find_text(const std::string& text) const {
  for (const tdraw_call& c : calls) {
    if (c.kind == tdraw_kind::text && c.text == text) return &c;
  }
  return nullptr;
}

theadless_platform::theadless_platform() = default;

// ---- application ----

void theadless_platform::set_title(const std::string& title) { title_ = title; }

bool theadless_platform::take_quit_request() {
  // Reading the request clears it, so one request is answered once.
  bool q = quit_requested_;
  quit_requested_ = false;
  return q;
}

void theadless_platform::end_process(int status) {
  // End actions run before the state is set, and the throw comes last, so this call does not
  // return to its caller.
  run_end_actions();
  ended_ = true;
  end_status_ = status;
  throw tprocess_end{status};
}

// ---- display ----

void theadless_platform::open_display(int width, int height, bool fullscreen) {
  // Opening over an open display counts as a close as well, which keeps the open and close counts
  // paired.
  if (display_open_) close_display();
  current_display_ = {width, height, fullscreen};
  displays_.push_back(current_display_);
  display_open_ = true;
  ++open_count_;
  // A full-screen display hides the pointer until shown; a window shows it.
  pointer_shown_ = !fullscreen;
}

void theadless_platform::close_display() {
  if (!display_open_) return;
  display_open_ = false;
  ++close_count_;
}

void theadless_platform::show_pointer(bool shown) { pointer_shown_ = shown; }

void theadless_platform::ask_text(bool asked, int top, int height) {
  text_asked_ = asked;
  if (asked) {
    text_top_ = top;
    text_height_ = height;
  }
}

void theadless_platform::present_paced() {
  // The same schedule as the real backend, on the virtual clock.
  const double due = pacer_.due_us(static_cast<double>(now_us_));
  // Rounded up so that the clock never stops short of the deadline: a due time of 16666.67 becomes
  // 16667.
  if (static_cast<double>(now_us_) < due) now_us_ = static_cast<int64_t>(std::ceil(due));
  end_frame(true, false);
}

void theadless_platform::flip(bool sync) {
  const bool synced = vsync_paces(sync, vsync_available_, refresh_hz_);
  if (synced) {
    // The swap returns at the next vertical blank of the simulated display.
    double period = 1e6 / refresh_hz_;
    // The next blank is strictly later than now, so a flip exactly on a blank waits a whole
    // period. At 60 Hz and 20000 us, one period has passed, the next blank is at 33333.33, and the
    // clock goes to 33334.
    double blank = (std::floor(static_cast<double>(now_us_) / period) + 1) * period;
    now_us_ = static_cast<int64_t>(std::ceil(blank));
  }
  end_frame(false, synced);
}

void theadless_platform::end_frame(bool paced, bool synced) {
  current_.index = frames_presented_;
  current_.paced = paced;
  current_.synced = synced;
  current_.end_us = now_us_;
  // The copy must be taken before the swap, while current_ still holds the finished frame.
  if (keep_all_) all_frames_.push_back(current_);
  std::swap(last_, current_);
  // Reuse the old frame's storage for the next one.
  current_.calls.clear();
  current_.covers.clear();
  current_.index = frames_presented_ + 1;
  current_.paced = current_.synced = false;
  current_.end_us = 0;
  int64_t index = frames_presented_++;
  // With a limit of 3, frames 0, 1 and 2 pass and the fourth throws. That frame is already in
  // last_ by then, but on_frame is not called for it.
  if (frame_limit_ > 0 && frames_presented_ > frame_limit_) {
    throw theadless_limit{"frame limit of " + std::to_string(frame_limit_) + " passed"};
  }
  check_time_limit();
  frame_presented();
  // The callback comes last, when the counters and last_ are settled; it gets the index of the
  // frame just finished, not of the next.
  if (on_frame) on_frame(*this, index);
}

// ---- drawing ----

tdraw_call theadless_platform::state_call(tdraw_kind kind) const {
  tdraw_call c;
  c.kind = kind;
  // The values are copied, so a later change of colour, scale or rotation leaves recorded calls as
  // they were.
  const tdraw_state& s = draw_state();
  c.r = s.r;
  c.g = s.g;
  c.b = s.b;
  c.alpha = s.drawn_alpha();
  c.scale_x = s.scale_x;
  c.scale_y = s.scale_y;
  c.rotation = s.rotation;
  return c;
}

void theadless_platform::record(tdraw_call call) { current_.calls.push_back(std::move(call)); }

void theadless_platform::clear_screen() {
  tdraw_call c = state_call(tdraw_kind::clear);
  // A clear has its own colour, which replaces the drawing colour from state_call. Calls recorded
  // earlier in the frame stay in the list.
  c.r = draw_state().clear_r;
  c.g = draw_state().clear_g;
  c.b = draw_state().clear_b;
  record(std::move(c));
}

image_ref theadless_platform::load_image(const std::string& path) {
  ++image_loads_;
  int w = 0, h = 0;
  // Only the size is read, no pixels are kept; a file whose size cannot be read gives null, though
  // the attempt has been counted.
  if (!read_png_size(path, w, h)) return nullptr;
  auto img = std::make_shared<timage>();
  img->path = path;
  img->width = w;
  img->height = h;
  return img;
}

void theadless_platform::draw_image(const image_ref& image, double x, double y) {
  if (!image) return;
  tdraw_call c = state_call(tdraw_kind::image);
  // The pointer does not keep the image alive; the path beside it is a copy and stays readable
  // after the image is gone.
  c.image = image.get();
  c.image_path = image->path;
  c.x = x;
  c.y = y;
  c.w = image->width;
  c.h = image->height;
  c.centred = image->centred;
  record(std::move(c));
}

void theadless_platform::draw_rect(double x, double y, double w, double h) {
  tdraw_call c = state_call(tdraw_kind::rect);
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  record(std::move(c));
}

// ---- text ----

bool theadless_platform::load_font(const std::string& path, int pixel_size) {
  ++font_loads_;
  // Metrics only: measuring needs no atlas bitmap, and tests open many displays.
  font_ = shared_font_atlas(path, pixel_size, false);
  // A failed load also drops the font loaded before it, so text then measures 0 by 0 until a load
  // succeeds.
  font_path_ = font_ ? path : std::string();
  return font_ != nullptr;
}

void theadless_platform::draw_text(const std::string& text, double x, double y) {
  tdraw_call c = state_call(tdraw_kind::text);
  c.text = text;
  c.x = x;
  c.y = y;
  // The size is recorded unscaled; the scale stands in its own fields of the call.
  c.w = text_width(text);
  c.h = text_height(text);
  record(std::move(c));
}

double theadless_platform::text_width(const std::string& text) { return font_ ? font_->text_width(text) : 0; }

double theadless_platform::text_height(const std::string& text) { return font_ ? font_->text_height(text) : 0; }

// ---- input ----

void theadless_platform::press(tkey key) {
  input().keys.key_pressed(key, false);
  input().note_press();
}

void theadless_platform::press_other_key() { input().note_press(); }

void theadless_platform::press_place(tkey_place place) {
  input().place_pressed(place, false);
  input().note_press();
}

void theadless_platform::release_place(tkey_place place) { input().place_released(place); }

void theadless_platform::set_key_name(tkey_place place, const std::string& name) {
  // An empty name removes the override, and key_name falls back to its built-in names.
  if (name.empty())
    key_names_.erase(place);
  else
    key_names_[place] = name;
}

std::string theadless_platform::key_name(tkey_place place) {
  if (auto named = key_names_.find(place); named != key_names_.end()) return named->second;
  // A US keyboard's letters and digits, and a few keys more.
  constexpr tkey_place first_letter = 4, last_letter = 29, first_digit = 30, zero = 39;
  // Letters and digits follow in order, so place 6 is C and place 31 is 2; zero comes after 9 and
  // needs its own case.
  if (place >= first_letter && place <= last_letter)
    return std::string(1, static_cast<char>('A' + place - first_letter));
  if (place >= first_digit && place < zero) return std::string(1, static_cast<char>('1' + place - first_digit));
  if (place == zero) return "0";
  struct tnamed {
    tkey_place place;
    const char* name;
  };
  static const tnamed names[] = {
      {key_place::enter, "Return"},
      {key_place::escape, "Escape"},
      {key_place::backspace, "Backspace"},
      {43, "Tab"},
      {key_place::space, "Space"},
      {key_place::right, "Right"},
      {key_place::left, "Left"},
      {key_place::down, "Down"},
      {key_place::up, "Up"},
      {224, "Left Ctrl"},
      {225, "Left Shift"},
      {226, "Left Alt"},
      {228, "Right Ctrl"},
      {229, "Right Shift"},
      {230, "Right Alt"},
  };
  for (const tnamed& n : names)
    if (n.place == place) return n.name;
  return numbered_key_name(place);
}

void theadless_platform::lose_focus() {
  focus_lost_ = true;
  // Discard leaves the mouse button as it is, so the button has to be let go separately.
  input().discard();
  input().set_button(false);
}

bool theadless_platform::take_focus_lost() {
  const bool lost = focus_lost_;
  focus_lost_ = false;
  return lost;
}
void theadless_platform::repeat(tkey key) { input().keys.key_pressed(key, true); }
void theadless_platform::release(tkey key) { input().keys.key_released(key); }
void theadless_platform::hold(tkey key, bool down) { input().keys.hold(key, down); }
void theadless_platform::type_char(int c) { input().type_char(c); }

void theadless_platform::type_text(const std::string& text) {
  for (unsigned char c : text) type_char(c);
}

void theadless_platform::set_mouse(int x, int y) { input().move_pointer(x, y); }
void theadless_platform::set_mouse_down(bool down) { input().hold_button(down); }
void theadless_platform::click() {
  // Both events fall between two polls, yet set_button remembers the click and the next poll shows
  // the button down for one frame. The same pair through set_mouse_down would show it up.
  input().set_button(true);
  input().set_button(false);
}
int theadless_platform::pending_hits(tkey key) const { return input().keys.pending_hits(key); }

// ---- media that come after the start ----

int theadless_platform::media_percent(const std::string& path) {
  const auto it = media_percent_.find(path);
  // A path with no entry counts as fully arrived.
  return it == media_percent_.end() ? 100 : it->second;
}

// ---- audio ----

sound_ref theadless_platform::load_sound(const std::string& path) {
  if (!audio_available_ || !looks_like_sound(path)) return nullptr;
  auto s = std::make_shared<tsound>();
  s->path = path;
  return s;
}

theadless_platform::tchannel* theadless_platform::find_channel(channel_id channel) {
  auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : &it->second;
}

const theadless_platform::tchannel* theadless_platform::find_channel(channel_id channel) const {
  auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : &it->second;
}

int64_t theadless_platform::sound_duration_us(const sound_ref& sound) const {
  // The length comes from the table by path, not from the file; a sound without an entry gets the
  // default.
  int ms = default_duration_ms_;
  if (sound) {
    auto it = durations_.find(sound->path);
    if (it != durations_.end()) ms = it->second;
  }
  return int64_t{ms} * 1000;
}

bool theadless_platform::busy(const tchannel& ch) const {
  if (!ch.started) return false;
  // A channel cued paused counts as playing, as with the real mixer.
  if (ch.paused) return true;
  // Time played before the last pause is added to the time since the resume. A 500 ms sound paused
  // after 300 ms and resumed at 2000000 us is busy until 2200000.
  return ch.played_us + (now_us_ - ch.resumed_us) < sound_duration_us(ch.sound);
}

void theadless_platform::prune_channels() {
  for (auto it = channels_.begin(); it != channels_.end();) {
    // A channel with nothing cued is not busy and goes too. Its id stays usable, because cue_sound
    // makes the entry again.
    it = busy(it->second) ? std::next(it) : channels_.erase(it);
  }
}

channel_id theadless_platform::allocate_channel() {
  if (!audio_available_) return no_channel;
  // Pruning comes before the new entry is made, since a fresh channel is not busy and would be
  // erased at once.
  if (channels_.size() >= channel_prune_size) prune_channels();
  channel_id id = next_channel_++;
  channels_[id] = tchannel{};
  return id;
}

void theadless_platform::log_audio(taudio_event_kind kind, channel_id channel) {
  taudio_event e;
  e.kind = kind;
  e.channel = channel;
  e.at_us = now_us_;
  // The event copies sound and volume as they are now, so a caller that changes them must do so
  // before logging.
  if (const tchannel* ch = find_channel(channel)) {
    if (ch->sound) e.sound_path = ch->sound->path;
    e.volume = ch->volume;
  }
  audio_events_.push_back(std::move(e));
  if (audio_events_.size() > max_audio_events) audio_events_.pop_front();
}

void theadless_platform::cue_sound(const sound_ref& sound, channel_id channel) {
  // Ids are handed out upwards from a counter, so this range test also accepts a channel that has
  // been pruned.
  if (!sound || channel < 0 || channel >= next_channel_) return;
  tchannel& ch = channels_[channel];  // recreated if it was pruned
  ch.sound = sound;
  ch.started = true;
  ch.paused = true;
  // Cueing over a sound in progress starts again from zero, held paused until a resume; the
  // channel's volume is kept.
  ch.played_us = 0;
  ch.resumed_us = now_us_;
  log_audio(taudio_event_kind::cue, channel);
}

void theadless_platform::set_channel_volume(channel_id channel, double volume) {
  tchannel* ch = find_channel(channel);
  if (!ch) return;
  // Clamp would let a NaN through, so it is turned into silence first; 1.7 becomes 1.
  ch->volume = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 1.0);
  log_audio(taudio_event_kind::volume, channel);
}

void theadless_platform::resume_channel(channel_id channel) {
  tchannel* ch = find_channel(channel);
  if (!ch) return;
  bool starts = ch->started && ch->paused;
  if (starts) {
    ch->paused = false;
    ch->resumed_us = now_us_;
  }
  log_audio(taudio_event_kind::resume, channel);
  // The back is the event just logged, as a full log drops from the front. A resume that changed
  // nothing is logged with started false.
  audio_events_.back().started = starts;
}

void theadless_platform::pause_channel(channel_id channel) {
  tchannel* ch = find_channel(channel);
  if (!ch) return;
  // A second pause must not add the same stretch of playing time again, so only a running channel
  // is counted up.
  if (ch->started && !ch->paused) {
    ch->played_us += now_us_ - ch->resumed_us;
    ch->paused = true;
  }
  log_audio(taudio_event_kind::pause, channel);
}

bool theadless_platform::channel_playing(channel_id channel) {
  const tchannel* ch = find_channel(channel);
  return ch && busy(*ch);
}

void theadless_platform::stop_channel(channel_id channel) {
  tchannel* ch = find_channel(channel);
  if (!ch) return;
  log_audio(taudio_event_kind::stop, channel);
  // The sound stays attached, so channel_sound still names it, but a resume starts nothing until
  // the channel is cued again.
  ch->started = false;
  ch->paused = false;
}

int theadless_platform::channels_playing() {
  int n = 0;
  for (const auto& [id, ch] : channels_) n += busy(ch) ? 1 : 0;
  return n;
}

std::vector<tplayed_sound> theadless_platform::played_sounds() const {
  std::vector<tplayed_sound> out;
  for (const taudio_event& e : audio_events_) {
    // A resume after a pause counts as a start too, so a sound paused once and resumed is listed
    // twice.
    if (e.kind == taudio_event_kind::resume && e.started) out.push_back({e.sound_path, e.volume, e.at_us});
  }
  return out;
}

std::vector<tplayed_sound> theadless_platform::played_sounds(const std::string& path) const {
  std::vector<tplayed_sound> out = played_sounds();
  std::erase_if(out, [&](const tplayed_sound& s) { return s.path != path; });
  return out;
}

double theadless_platform::channel_volume(channel_id channel) const {
  const tchannel* ch = find_channel(channel);
  return ch ? ch->volume : 0;
}

std::string theadless_platform::channel_sound(channel_id channel) const {
  const tchannel* ch = find_channel(channel);
  return ch && ch->sound ? ch->sound->path : std::string();
}

bool theadless_platform::channel_paused(channel_id channel) const {
  const tchannel* ch = find_channel(channel);
  return ch && ch->started && ch->paused;
}

// ---- dialogs ----

void theadless_platform::notify(const std::string& text) { dialogs_.push_back({tdialog_kind::notify, text, 1}); }

bool theadless_platform::confirm(const std::string& text) {
  // With no scripted answer left, the answer is no.
  bool answer = false;
  if (!confirm_answers_.empty()) {
    answer = confirm_answers_.front();
    confirm_answers_.pop_front();
  }
  dialogs_.push_back({tdialog_kind::confirm, text, answer ? 1 : 0});
  return answer;
}

int theadless_platform::proceed(const std::string& text) {
  // An empty queue answers 0.
  int answer = 0;
  if (!proceed_answers_.empty()) {
    answer = proceed_answers_.front();
    proceed_answers_.pop_front();
  }
  dialogs_.push_back({tdialog_kind::proceed, text, answer});
  return answer;
}

void theadless_platform::open_url(const std::string& url) { urls_.push_back(url); }

// ---- clock ----

int theadless_platform::millisecs() {
  // Wraps like a 32-bit millisecond counter.
  int ms = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(now_us_ / 1000)));
  // The cost of reading is added after the value is taken. When it is above zero, a loop that only
  // watches the clock still moves on.
  advance_us(read_cost_us_);
  return ms;
}

void theadless_platform::sleep_ms(int ms) {
  // Every call is counted, even one that asks for no time.
  ++sleep_calls_;
  if (ms > 0) advance_us(int64_t{ms} * 1000);
}

void theadless_platform::wait_until_ms(int target) {
  ++sleep_calls_;
  const auto now_ms = static_cast<uint32_t>(static_cast<uint64_t>(now_us_ / 1000));
  // The signed difference holds across the counter's wrap: at 4294967290 a target of 5 is 11 ms
  // ahead. A target already past gives a negative number and no wait.
  const auto left = static_cast<int32_t>(static_cast<uint32_t>(target) - now_ms);
  // The part of the current millisecond already gone is taken off, so the clock lands on the
  // target exactly: from 1500 us to 3 ms is 2000 - 500 = 1500 us.
  if (left > 0) advance_us(int64_t{left} * 1000 - now_us_ % 1000);
}

void theadless_platform::advance_us(int64_t us) {
  // The clock never runs backwards: zero and negative amounts are ignored.
  if (us > 0) now_us_ += us;
  check_time_limit();
}

void theadless_platform::check_time_limit() {
  // A limit of zero or less means none, and reaching the limit exactly is still allowed.
  if (time_limit_us_ > 0 && now_us_ > time_limit_us_) {
    throw theadless_limit{"clock limit of " + std::to_string(time_limit_us_ / 1000) + " ms passed"};
  }
}
