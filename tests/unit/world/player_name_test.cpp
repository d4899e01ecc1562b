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

}  // namespace
