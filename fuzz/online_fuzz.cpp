// What ONLINE reads, as a player's disk or a board may hold it: any bytes
// at all, as online.txt, player.key, an outbox run, a kept world table and a
// board's answer. Each is read, or refused and set aside; settings read are
// ones the game can use, and what is written back reads the same.
#include "app/online.h"
#include "app/world_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb_fuzz;
  folder();
  tinstalled_platform platform;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  std::filesystem::remove_all(outbox_folder_name, ec);
  std::filesystem::create_directory(outbox_folder_name, ec);
  write_file(online_file_path, data, size);
  write_file(player_key_path, data, size);
  write_file((std::string(outbox_folder_name) + "/run-000000000000001.zbr").c_str(), data, size);

  tonline online;
  online.load();
  check(online.settings.board.empty() || board_address_valid(online.settings.board), "a board address is one");
  check(online.outbox->waiting() <= 1, "one run at most");
  if (online.active()) {
    check(write_online_settings(online_file_path, online.settings), "the settings are written");
    tonline again;
    again.load();
    check(again.settings.on == online.settings.on && again.settings.board == online.settings.board,
          "settings read back the same");
  }
  for (const char* table : world_tables) {
    if (const auto t = parse_world_table(bytes, table)) check(t->lines.size() <= 100, "at most 100 lines");
  }
  return 0;
}
