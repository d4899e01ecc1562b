// prefs.txt as a player's disk may hold it: any bytes at all. The settings
// read must be usable (a resolution of 1 to 3, full screen 0 or 1), an
// existing file asks nothing, and what is saved reads back the same.
#include "app/app.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb_fuzz;
  folder();
  tinstalled_platform platform;
  write_file("prefs.txt", data, size);

  tapp app;
  app.default_settings();
  app.load_settings();
  check(app.resolution >= 1 && app.resolution <= 3, "the resolution read is 1, 2 or 3");
  check(app.fullscreen == 0 || app.fullscreen == 1, "full screen read is 0 or 1");
  check(platform.hp.dialogs().empty(), "an existing prefs.txt asks no question");

  app.save_settings();
  tapp again;
  again.default_settings();
  again.load_settings();
  check(again.resolution == app.resolution && again.fullscreen == app.fullscreen &&
            again.music_volume == app.music_volume && again.sound_volume == app.sound_volume,
        "saved settings read back the same");
  return 0;
}
