#pragma once
// A player's name as the world board keeps and compares it, and as the game
// sends it: spaces trimmed at both ends and runs of them made one, so
// "AL  BO " and "AL BO", which look alike on a table, are one name.
#include <string>

std::string tidy_name(const std::string& name);
