#pragma once
// A player's name as the world board keeps and compares it, and as the game
// sends it: spaces trimmed at both ends and runs of them made one, so
// "AL  BO " and "AL BO", which look alike on a table, are one name.
#include <string>

std::string tidy_name(const std::string& name);

// A name as the board compares names: ASCII letters in upper case, so no one
// takes "bob" from BOB.
std::string name_fold(const std::string& name);

// Two names the board takes for one: alike once tidied and folded.
bool same_name(const std::string& a, const std::string& b);
