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

std::string name_fold(const std::string& name) {
  std::string f = name;
  for (char& c : f)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return f;
}

bool same_name(const std::string& a, const std::string& b) {
  return name_fold(tidy_name(a)) == name_fold(tidy_name(b));
}
