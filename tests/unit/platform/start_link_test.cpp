/*
 * Runs parse_start_link over a table of link texts and compares the kind and run id it returns;
 * the leading # is optional, and a malformed text must give none.
 */
#include "platform/start_link.h"

#include <gtest/gtest.h>

namespace {

struct link_case {
  const char* text;
  tstart_kind kind;
  // Stays 0 in the none rows: "#watch=3x" must not leave the 3 it began with.
  int64_t id;
};

TEST(start_link, ReadsWatchAndRaceOfAWholeIdAndNothingElse) {
  // Eighteen nines fit in int64_t, which ends at 9223372036854775807; nineteen do not.
  const link_case cases[] = {
      {"#watch=12", tstart_kind::watch, 12},
      {"watch=12", tstart_kind::watch, 12},
      {"#race=7", tstart_kind::race, 7},
      {"#watch=999999999999999999", tstart_kind::watch, 999999999999999999},
      {"", tstart_kind::none, 0},
      {"#", tstart_kind::none, 0},
      {"#watch=", tstart_kind::none, 0},
      {"#watch=0", tstart_kind::none, 0},
      {"#watch=-3", tstart_kind::none, 0},
      {"#watch=+3", tstart_kind::none, 0},
      {"#watch= 3", tstart_kind::none, 0},
      {"#watch=3 ", tstart_kind::none, 0},
      {"#watch=3x", tstart_kind::none, 0},
      {"#watch=1e3", tstart_kind::none, 0},
      {"#watch=9999999999999999999", tstart_kind::none, 0},  // past an id
      {"#Watch=3", tstart_kind::none, 0},
      {"#look=3", tstart_kind::none, 0},
      {"#watch=3&race=4", tstart_kind::none, 0},
      {"##watch=3", tstart_kind::none, 0},
      {"#race=watch=3", tstart_kind::none, 0},
      {"#watch=race=3", tstart_kind::none, 0},
  };
  for (const link_case& c : cases) {
    const tstart_link l = parse_start_link(c.text);
    // EXPECT lets later rows run after a mismatch; the streamed text tells which row failed.
    EXPECT_EQ(l.kind, c.kind) << c.text;
    EXPECT_EQ(l.run_id, c.id) << c.text;
  }
}

}  // namespace
