// Names as the board keeps them: what looks alike on a table is one name.
#include "world/player_name.h"

#include <gtest/gtest.h>

namespace {

TEST(player_name, spaces_are_trimmed_and_runs_of_them_made_one) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"AL BO", "AL BO"},
      {"  AL BO", "AL BO"},
      {"AL BO   ", "AL BO"},
      {"AL    BO", "AL BO"},
      {" A  L  B ", "A L B"},
      {"   ", ""},
      {"", ""},
      {"AL\tBO", "AL\tBO"},
  };
  for (const auto& c : cases) EXPECT_EQ(tidy_name(c.typed), c.kept) << "'" << c.typed << "'";
}

// The board's name of a key and the name typed at GAME OVER are one when
// they look alike on a table, whatever the letters' case.
TEST(player_name, names_alike_once_tidied_and_folded_are_one) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"ANNA", "ANNA", true},  {"anna", "ANNA", true},   {" AN  NA ", "AN NA", true},
      {"ANNA", "ANNE", false}, {"ANNA", "ANNA2", false}, {"AN NA", "ANNA", false},
      {"", "", true},          {"", "ANNA", false},      {"o'neil", "O'NEIL", true},
      {"ÄNNA", "äNNA", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_name(c.a, c.b), c.same) << "'" << c.a << "' '" << c.b << "'";
}

}  // namespace
