#pragma once
// The headless backend: no window, no sound card, no real time. Every draw
// call is recorded with the full drawing state, input comes from a script or
// a per-frame callback, sounds and dialogs are recorded and dialog answers
// scripted, and the clock is virtual, so a two-second splash or a thousand
// frames take microseconds and a seeded game repeats bit for bit.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/font_atlas.h"
#include "platform/frame_pacer.h"
#include "platform/gamepad.h"
#include "platform/platform.h"

enum class tdraw_kind { clear, image, rect, text };

// One draw call and the drawing state it was made with.
struct tdraw_call {
  tdraw_kind kind = tdraw_kind::clear;
  const timage* image = nullptr;  // the image drawn (image calls), else null
  std::string image_path;         // its path, empty when no image
  double x = 0, y = 0;
  // Rect: the size asked for. Image: the picture's size. Text: the unscaled
  // text width and height. Clear: 0.
  double w = 0, h = 0;
  std::string text;
  // Clear: the clear colour. Others: the current colour as set.
  int r = 255, g = 255, b = 255;
  double alpha = 1;  // clamped to 0..1, as used for drawing
  double scale_x = 1, scale_y = 1;
  double rotation = 0;
  bool centred = false;  // the image's handle was its centre
};

struct tframe {
  int64_t index = 0;    // 0 for the first frame presented
  bool paced = false;   // ended by present_paced (else by flip)
  bool synced = false;  // flip(true) that waited for the vertical blank
  int64_t end_us = 0;   // virtual clock when presented
  std::vector<tdraw_call> calls;
  // Each set_covered_below of the frame: how many calls came before it, and
  // the row (platform::uncovered when taken back).
  std::vector<std::pair<size_t, double>> covers;

  // The calls of one kind, or the text calls whose text is the given string.
  std::vector<const tdraw_call*> of_kind(tdraw_kind kind) const;
  const tdraw_call* find_text(const std::string& text) const;
  bool has_text(const std::string& text) const { return find_text(text) != nullptr; }
};

enum class taudio_event_kind { cue, volume, resume, stop, pause };

struct taudio_event {
  taudio_event_kind kind = taudio_event_kind::cue;
  channel_id channel = no_channel;
  std::string sound_path;  // the sound on the channel, empty when none
  double volume = 1;       // the channel's volume after the event
  bool started = false;    // a resume that set a paused channel playing
  int64_t at_us = 0;
};

// A sound that was started: which file, at which volume.
struct tplayed_sound {
  std::string path;
  double volume = 1;
  int64_t at_us = 0;
};

enum class tdialog_kind { notify, confirm, proceed };

struct tdialog_record {
  tdialog_kind kind = tdialog_kind::notify;
  std::string text;
  int answer = 0;  // notify 1 (OK), confirm 1/0, proceed 1/0/-1
};

struct tdisplay_record {
  int width = 0;
  int height = 0;
  bool fullscreen = false;
};

// Thrown when a run passes the frame or clock limit a test set, so that a
// loop that never ends fails the test instead of hanging it.
struct theadless_limit {
  std::string what;
};

class theadless_platform : public platform {
 public:
  theadless_platform();

  // ---- platform services ----
  void set_title(const std::string& title) override;
  bool take_quit_request() override;
  [[noreturn]] void end_process(int status) override;

  void open_display(int width, int height, bool fullscreen) override;
  void close_display() override;
  void show_pointer(bool shown) override;
  void ask_text(bool asked, int top, int height) override;
  void present_paced() override;
  void flip(bool sync) override;

  void clear_screen() override;
  image_ref load_image(const std::string& path) override;
  void draw_image(const image_ref& image, double x, double y) override;
  void draw_rect(double x, double y, double w, double h) override;
  void set_covered_below(double y) override { current_.covers.emplace_back(current_.calls.size(), y); }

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
  std::string key_name(tkey_place place) override;
  bool channel_playing(channel_id channel) override;
  void stop_channel(channel_id channel) override;

  void notify(const std::string& text) override;
  bool confirm(const std::string& text) override;
  int proceed(const std::string& text) override;
  void open_url(const std::string& url) override;
  void copy_text(const std::string& text) override { copied_.push_back(text); }
  // "CLICK" as on the desktop unless a test names the page's word.
  std::string pointer_press_word() const override { return pointer_press_word_; }
  void set_pointer_press_word(const std::string& word) { pointer_press_word_ = word; }

  int millisecs() override;
  void sleep_ms(int ms) override;
  void wait_until_ms(int target) override;
  int64_t utc_ms() override { return utc_base_ms_ + now_us_ / 1000; }
  uint64_t wide_seed_bits() override { return static_cast<uint64_t>(utc_ms()); }

  net_ticket start_request(const tnet_request& request) override;
  std::optional<tnet_answer> take_answer(net_ticket ticket) override;
  void drop_request(net_ticket ticket) override;

  // ---- application ----
  const std::string& title() const { return title_; }
  void request_quit() { quit_requested_ = true; }  // as if the window were closed
  bool ended() const { return ended_; }
  int end_status() const { return end_status_; }

  // ---- display ----
  bool display_open() const { return display_open_; }
  int display_open_count() const { return open_count_; }
  int display_close_count() const { return close_count_; }
  const std::vector<tdisplay_record>& displays_opened() const { return displays_; }
  const tdisplay_record& display() const { return current_display_; }
  bool pointer_shown() const { return pointer_shown_; }
  // Whether text is asked for, and the rows it was last asked over.
  bool text_asked() const { return text_asked_; }
  int asked_text_top() const { return text_top_; }
  int asked_text_height() const { return text_height_; }
  // The simulated monitor: refresh rate in Hz and whether waiting for its
  // vertical blank is possible (Xvfb, for one, cannot).
  void set_refresh_rate(int hz) { refresh_hz_ = hz > 0 ? hz : 60; }
  int refresh_rate() const { return refresh_hz_; }
  void set_vsync_available(bool available) { vsync_available_ = available; }
  bool vsync_available() const { return vsync_available_; }

  // ---- frames ----
  // The frame being drawn, and the last one presented (empty before the first).
  const tframe& current_frame() const { return current_; }
  const tframe& last_frame() const { return last_; }
  int64_t frames_presented() const { return frames_presented_; }
  // Keep every presented frame in all_frames() (off by default, so long runs
  // use constant memory).
  void keep_all_frames(bool keep) { keep_all_ = keep; }
  const std::vector<tframe>& all_frames() const { return all_frames_; }
  // Called after each present or flip, before the next frame reads input;
  // frame is the index of the frame just presented (0 for the first).
  std::function<void(theadless_platform&, int64_t frame)> on_frame;
  // Throw theadless_limit when more frames than this are presented, or when
  // the virtual clock passes this many ms (0: no limit).
  void set_frame_limit(int64_t frames) { frame_limit_ = frames; }
  void set_time_limit_ms(int64_t ms) { time_limit_us_ = ms * 1000; }

  // ---- drawing state ----
  int clear_r() const { return draw_state().clear_r; }
  int clear_g() const { return draw_state().clear_g; }
  int clear_b() const { return draw_state().clear_b; }
  double alpha() const { return draw_state().alpha; }  // as set, before clamping
  double scale_x() const { return draw_state().scale_x; }
  double scale_y() const { return draw_state().scale_y; }
  double rotation() const { return draw_state().rotation; }
  bool alpha_blend() const { return draw_state().alpha_blend; }
  bool font_loaded() const { return font_ != nullptr; }
  const std::string& font_path() const { return font_path_; }
  int font_load_count() const { return font_loads_; }
  int image_load_count() const { return image_loads_; }

  // ---- scripted input ----
  // Scripted input arrives as the real backend's events do: the game sees it
  // from the next poll, that is from the first read after a present (a test
  // that reads, scripts and reads again within one frame calls poll_input).
  void press(tkey key);   // one hit, and the key is held until released
  void repeat(tkey key);  // the system repeating a held key: no new hit
  void release(tkey key);
  void hold(tkey key, bool down);  // change the held state without a hit
  void type_char(int c);
  void type_text(const std::string& text);
  void set_mouse(int x, int y);
  void set_mouse_down(bool down);
  // The button pressed and let go before the next poll, as a quick tap is
  // heard: the frame sees it down, the next one up.
  void click();
  // The window loses the focus: held keys and the button are let go.
  void lose_focus();
  // A key that is none of the game's goes down.
  void press_other_key();
  // The connected game controllers' state now, heard as the real backend
  // hears a controller (gamepad.h).
  void set_pad(const tpad_state& pad) { gamepad_.update(pad, input()); }
  // A keyboard key by its place, as the real backend gives every key without
  // a fixed meaning: a bound place drives its game key.
  void press_place(tkey_place place);
  void release_place(tkey_place place);
  // Key names are a US keyboard's ("A", "Left Shift", "KEY 100" for the
  // rarer keys) unless a test names a key otherwise (another layout); an
  // empty name gives the key its US name back.
  void set_key_name(tkey_place place, const std::string& name);
  int pending_hits(tkey key) const;  // peek without clearing

  // ---- media that come after the start ----
  // A media file (by the path the game asks for) that has come only so far,
  // 0 to 100, as the web page's later media; every other file is there.
  void set_media_percent(const std::string& path, int percent) { media_percent_[path] = percent; }
  int media_percent(const std::string& path) override;
  void fetch_later_media() override { ++later_media_asked_; }
  // The times the application said its first menu is up (every menu frame).
  int later_media_asked() const { return later_media_asked_; }

  // ---- audio ----
  // How long a sound plays once resumed, in ms of the virtual clock.
  void set_sound_duration(const std::string& path, int ms) { durations_[path] = ms; }
  void set_default_sound_duration(int ms) { default_duration_ms_ = ms; }
  // Without audio every sound loads as null and no channel can be had, as
  // when the real backend finds no sound device.
  void set_audio_available(bool available) { audio_available_ = available; }
  // Channels handed out so far (each allocate_channel gives a new one).
  int channels_allocated() const { return next_channel_; }
  // Channels playing now (paused ones count as playing).
  int channels_playing();
  // Every cue, volume change, resume and stop, oldest first (the oldest are
  // dropped past a bound, so a soak run stays small).
  const std::deque<taudio_event>& audio_events() const { return audio_events_; }
  // The sounds started (resumed), with the volume they started at.
  std::vector<tplayed_sound> played_sounds() const;
  std::vector<tplayed_sound> played_sounds(const std::string& path) const;
  void clear_audio_log() { audio_events_.clear(); }
  double channel_volume(channel_id channel) const;
  std::string channel_sound(channel_id channel) const;
  bool channel_paused(channel_id channel) const;

  // ---- dialogs ----
  const std::vector<tdialog_record>& dialogs() const { return dialogs_; }
  // Answers taken in order by the next confirm / proceed; when none is queued
  // confirm answers false (Cancel) and proceed 0 (No).
  void queue_confirm(bool answer) { confirm_answers_.push_back(answer); }
  void queue_proceed(int answer) { proceed_answers_.push_back(answer); }
  const std::vector<std::string>& urls_opened() const { return urls_; }
  // What was put on the clipboard, in order.
  const std::vector<std::string>& texts_copied() const { return copied_; }

  // ---- network ----
  // The board as the test scripts it: called with each request as it starts;
  // its answer arrives after the answer delay of the virtual clock, an
  // answer longer than the request's limit arrives as too_big, and nothing
  // means no answer ever comes (the request times out after its time-out).
  // Without a board the platform has no network: every request is
  // unreachable at once. requests() records every request started either way.
  std::function<std::optional<tnet_answer>(const tnet_request&)> board;
  void set_answer_delay_ms(int ms) { answer_delay_ms_ = ms; }
  const std::vector<tnet_request>& requests() const { return requests_; }
  // Requests started and neither answered nor dropped.
  size_t requests_under_way() const { return pending_.size(); }

  // ---- clock ----
  // The calendar (utc_ms) is this plus the virtual clock.
  void set_utc_base_ms(int64_t ms) { utc_base_ms_ = ms; }
  int64_t now_us() const { return now_us_; }
  void set_now_us(int64_t us) { now_us_ = us; }
  void advance_us(int64_t us);
  // How far each millisecs() read moves the clock, so that a loop waiting
  // for the clock ends.
  void set_read_cost_us(int64_t us) { read_cost_us_ = us > 0 ? us : 1; }
  int sleep_calls() const { return sleep_calls_; }

 private:
  struct tchannel {
    sound_ref sound;
    double volume = 1;
    bool paused = false;
    bool started = false;    // cued and not stopped
    int64_t resumed_us = 0;  // when it last started playing
    int64_t played_us = 0;   // time played before the last pause
  };

  bool focus_lost_ = false;
  tgamepad_input gamepad_;
  std::map<tkey_place, std::string> key_names_;
  void gather_input() override {}  // scripted input is already there
  void record(tdraw_call call);
  tdraw_call state_call(tdraw_kind kind) const;
  void end_frame(bool paced, bool synced);
  void log_audio(taudio_event_kind kind, channel_id channel);
  tchannel* find_channel(channel_id channel);
  const tchannel* find_channel(channel_id channel) const;
  bool busy(const tchannel& ch) const;
  void prune_channels();
  int64_t sound_duration_us(const sound_ref& sound) const;
  void check_time_limit();

  std::string title_;
  bool quit_requested_ = false;
  bool ended_ = false;
  int end_status_ = 0;
  std::string pointer_press_word_ = "CLICK";

  bool display_open_ = false;
  int open_count_ = 0;
  int close_count_ = 0;
  std::vector<tdisplay_record> displays_;
  tdisplay_record current_display_;
  bool pointer_shown_ = true;
  bool text_asked_ = false;
  int text_top_ = 0, text_height_ = 0;
  int refresh_hz_ = 60;
  bool vsync_available_ = true;

  tframe current_;
  tframe last_;
  int64_t frames_presented_ = 0;
  bool keep_all_ = false;
  std::vector<tframe> all_frames_;
  int64_t frame_limit_ = 0;
  int64_t time_limit_us_ = 0;

  std::shared_ptr<const tfont_atlas> font_;
  std::string font_path_;
  int font_loads_ = 0;
  int image_loads_ = 0;

  std::map<std::string, int> durations_;
  std::map<std::string, int> media_percent_;
  int later_media_asked_ = 0;
  int default_duration_ms_ = 1000;
  bool audio_available_ = true;
  channel_id next_channel_ = 0;
  std::map<channel_id, tchannel> channels_;  // the ones cued and not yet pruned
  std::deque<taudio_event> audio_events_;

  std::vector<tdialog_record> dialogs_;
  std::deque<bool> confirm_answers_;
  std::deque<int> proceed_answers_;
  std::vector<std::string> urls_;
  std::vector<std::string> copied_;

  struct tpending_answer {
    int64_t due_us = 0;
    tnet_answer answer;
  };
  std::vector<tnet_request> requests_;
  std::map<net_ticket, tpending_answer> pending_;
  net_ticket next_ticket_ = 1;
  int answer_delay_ms_ = 0;

  int64_t now_us_ = 0;
  // 2026-12-14 00:00 UTC: a fixed day, so tests repeat.
  int64_t utc_base_ms_ = 1797206400000;
  int64_t read_cost_us_ = 5;
  tframe_pacer pacer_;
  int sleep_calls_ = 0;
};
