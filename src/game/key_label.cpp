/*
 * Looks up the key bound to an action and capitalises its name byte by byte as Latin-1.
 */
#include "game/key_label.h"

#include "platform/platform.h"

std::string latin1_upper(const std::string& text) {
  constexpr unsigned char small_accented = 0xe0, small_y_diaeresis = 0xff, division_sign = 0xf7;
  constexpr int case_gap = 'a' - 'A';
  std::string out = text;
  for (char& ch : out) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // ÿ stays as it is because Latin-1 has no capital for it; ÷ would turn into ×. Otherwise 0xe9
    // (é) becomes 0xc9 (É).
    const bool small = (c >= 'a' && c <= 'z') || (c >= small_accented && c < small_y_diaeresis && c != division_sign);
    if (small) ch = static_cast<char>(c - case_gap);
  }
  return out;
}

std::string key_label(taction action) {
  platform& p = plat();
  return latin1_upper(p.key_name(p.key_bindings().place(action)));
}
