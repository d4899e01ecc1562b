// controls.txt as a player's disk may hold it: any bytes at all. Every
// action must come out with a key of its own that the menus do not keep, and
// what is written reads back the same.
#include "app/controls_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb_fuzz;
  folder();
  write_file("controls.txt", data, size);

  const tkey_bindings read = read_controls("controls.txt");
  for (size_t i = 0; i < action_count; ++i) {
    const tkey_place place = read.place(static_cast<taction>(i));
    check(!fixed_place(place), "every action has a key the menus do not keep");
    check(read.game_key(place) == action_key(static_cast<taction>(i)), "every key drives one action only");
  }
  check(write_controls("controls.txt", read), "the bindings can be written");
  check(read_controls("controls.txt") == read, "written bindings read back the same");
  return 0;
}
