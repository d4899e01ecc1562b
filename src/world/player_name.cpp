#include "world/player_name.h"

std::string tidy_name(const std::string& name) {
  std::string tidy;
  for (char c : name) {
    if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
    tidy += c;
  }
  if (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
  return tidy;
}
