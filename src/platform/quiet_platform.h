#pragma once
// A platform that shows nothing, sounds nothing, reads no device and never
// waits: a game played on it changes nothing of the player's. The ghost of
// the daily climb plays its recorded game on one, installed for the length
// of each of its frames, so the live game's screen, sound, input and
// generator stay as they were. Its input is only what the game puts into it
// (platform::replace_frame_input); its generator is its own. Files are
// read from the folders it is given (the monkey's body file).
#include <string>

#include "platform/platform.h"

class tquiet_platform : public platform {
 public:
  explicit tquiet_platform(const tfolders& lent_folders);

  void set_title(const std::string&) override {}
  bool take_quit_request() override { return false; }
  // Nothing played on a quiet platform ends the program; should it ask, the
  // program ends as asked.
  [[noreturn]] void end_process(int status) override;

  void open_display(int, int, bool) override {}
  void close_display() override {}
  void show_pointer(bool) override {}
  void present_paced() override { frame_presented(); }
  void flip(bool) override { frame_presented(); }

  void clear_screen() override {}
  image_ref load_image(const std::string&) override { return nullptr; }
  void draw_image(const image_ref&, double, double) override {}
  void draw_rect(double, double, double, double) override {}

  bool load_font(const std::string&, int) override { return false; }
  void draw_text(const std::string&, double, double) override {}
  double text_width(const std::string&) override { return 0; }
  double text_height(const std::string&) override { return 0; }

  bool take_focus_lost() override { return false; }
  std::string key_name(tkey_place) override { return "?"; }

  sound_ref load_sound(const std::string&) override { return nullptr; }
  channel_id allocate_channel() override { return no_channel; }
  void cue_sound(const sound_ref&, channel_id) override {}
  void set_channel_volume(channel_id, double) override {}
  void resume_channel(channel_id) override {}
  void pause_channel(channel_id) override {}
  bool channel_playing(channel_id) override { return false; }
  void stop_channel(channel_id) override {}

  // Questions take the answer that keeps data, silently.
  void notify(const std::string&) override {}
  bool confirm(const std::string&) override { return false; }
  int proceed(const std::string&) override { return 0; }
  void open_url(const std::string&) override {}

  // A clock that stands still: nothing waits.
  int millisecs() override { return 0; }
  void sleep_ms(int) override {}
  void wait_until_ms(int) override {}

 protected:
  void gather_input() override {}
};
