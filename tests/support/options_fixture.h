#pragma once
// Test support for the OPTIONS screen and the screens it opens: an
// application on a headless display in a temporary folder, and a frame
// script of keys pressed after given frames while OPTIONS runs.
#include <cstdint>
#include <map>
#include <vector>

#include "app/app.h"
#include "support/app_fixture.h"

namespace app_test {

class options_fixture : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    app.open_display(app.fullscreen, app.resolution, false);
    hp.keep_all_frames(true);
  }
  // Runs the options screen; after presented frame i the keys keys_after[i]
  // are pressed.
  void run_options(const std::map<int64_t, std::vector<tkey>>& keys_after) {
    const int64_t first = hp.frames_presented();
    hp.on_frame = [&, first](theadless_platform& p, int64_t index) {
      auto it = keys_after.find(index - first);
      if (it != keys_after.end())
        for (tkey k : it->second) p.press(k);
    };
    app.show_options();
    hp.on_frame = nullptr;
  }
  // ONLINE read from the player's folder, talking to the board the headless
  // platform's script answers for, whose identity the game has already
  // asked for (asking is board_call_test's).
  void use_test_board() {
    app.online->load();
    app.online->settings.board = "http://board.test";
    app.online->board_ids[app.online->settings.board] = {test_board_id, 0};
  }
  static constexpr const char* test_board_id = "00112233445566778899aabbccddeeff";
  tapp app;
};

}  // namespace app_test
