/*
 * Turns the assist options into NAME=VALUE lines and back, with both directions sharing the name
 * constants so that what is written is found again on reading.
 */
#include "app/assist_file.h"

#include <string_view>

#include "platform/file_replace.h"
#include "platform/streams.h"
#include "platform/text.h"

namespace {
constexpr std::string_view speed_name = "GAME SPEED";
constexpr std::string_view guide_name = "AIM GUIDE";
constexpr std::string_view magnet_name = "HOOK MAGNET";

// Only "0" and "1" are switches; anything else leaves the option off.
bool switch_value(std::string_view text, bool& on) {
  if (text == "0" || text == "1") {
    on = text == "1";
    return true;
  }
  return false;
}
}  // namespace

tassists read_assists(const std::string& path) {
  tassists a;
  tfile_reader in;
  if (!in.open(path)) return a;
  for (int n = 0; n < assist_file_lines && !in.eof(); ++n) {
    const std::string line = in.read_line();
    const size_t eq = line.find('=');
    // A line without "=" is skipped but still counts towards the line limit.
    if (eq == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(0, eq);
    const std::string_view value = std::string_view(line).substr(eq + 1);
    if (name == speed_name) {
      const int speed = to_int(value);
      // The value must match the number's own text exactly, so "075" gives the normal speed even
      // if it parses as 75.
      a.game_speed = game_speed_on_offer(speed) && to_text(speed) == value ? speed : normal_game_speed;
    } else if (name == guide_name) {
      // switch_value leaves its target alone on bad text, so the reset matters when a name
      // repeats: "AIM GUIDE=1" then "AIM GUIDE=x" ends off.
      if (!switch_value(value, a.aim_guide)) a.aim_guide = false;
    } else if (name == magnet_name) {
      if (!switch_value(value, a.hook_magnet)) a.hook_magnet = false;
    }
  }
  return a;
}

bool write_assists(const std::string& path, const tassists& a) {
  tbyte_writer out;
  // Written with the same to_text that read_assists compares against, so an offered speed survives
  // the round trip.
  out.write_line(std::string(speed_name) + "=" + to_text(a.game_speed));
  out.write_line(std::string(guide_name) + "=" + (a.aim_guide ? "1" : "0"));
  out.write_line(std::string(magnet_name) + "=" + (a.hook_magnet ? "1" : "0"));
  return replace_file(path, out.bytes());
}
