// The score tables: defaults and insertion.
#include <gtest/gtest.h>

#include <vector>

#include "app/scores.h"

namespace {

// Checks the score tables in memory, with no application or file involved. The two helpers turn a
// plain list of scores into a table and back, so a case can be written as the scores before and
// after one insertion. Insertion changes the given table in place, sorts it best first and keeps
// it at ten entries, while filling with defaults appends to whatever is already there.
tlist<tscore> table_of(const std::vector<int64_t>& scores) {
  tlist<tscore> t;
  for (int64_t s : scores) {
    auto e = std::make_shared<tscore>();
    e->name = "P" + std::to_string(s);
    e->score = s;
    t.push_back(e);
  }
  return t;
}

std::vector<int64_t> scores_of(const tlist<tscore>& t) {
  std::vector<int64_t> out;
  for (const auto& e : t) out.push_back(e->score);
  return out;
}

TEST(score_tables, DefaultsAreTenNobodiesWithScoreZeroAppended) {
  tlist<tscore> t = table_of({5});
  fill_default_scores(t);
  ASSERT_EQ(t.size(), 11u);
  EXPECT_EQ(t[0]->score, 5);
  for (size_t i = 1; i < t.size(); ++i) {
    EXPECT_EQ(t[i]->name, "NOBODY");
    EXPECT_EQ(t[i]->score, 0);
  }
}

TEST(score_tables, CompareNeverReportsEquality) {
  tscore a, b;
  a.score = b.score = 7;
  // A tie gives -1 from both sides, so the result cannot be used to recognise equal scores; 0 is
  // the answer for a null argument.
  EXPECT_EQ(a.compare(&b), -1);
  EXPECT_EQ(b.compare(&a), -1);
  b.score = 6;
  EXPECT_EQ(a.compare(&b), 1);
  EXPECT_EQ(a.compare(nullptr), 0);
}

TEST(score_tables, InsertionKeepsTenEntriesBestFirst) {
  struct tcase {
    std::vector<int64_t> before;
    int32_t score;
    std::vector<int64_t> after;
  };
  const tcase cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 120, {120, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 5, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
      {{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 55, {100, 90, 80, 70, 60, 55, 50, 40, 30, 20}},
      {{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 1000, {1000, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
      // A hand-edited table out of order is sorted by the next insertion.
      {{10, 30, 20, 0, 0, 0, 0, 0, 0, 50}, 25, {50, 30, 25, 20, 10, 0, 0, 0, 0, 0}},
  };
  for (const tcase& c : cases) {
    // For example, 55 goes in between 60 and 50 and the 10 at the end drops out. A 5 would come
    // last, so it is the new entry itself that is lost.
    tlist<tscore> t = table_of(c.before);
    insert_score("NEW", c.score, t);
    EXPECT_EQ(scores_of(t), c.after) << c.score;
  }
}

TEST(score_tables, TheNewEntryKeepsItsNameAndOneNobodyGoes) {
  tlist<tscore> t;
  fill_default_scores(t);
  insert_score("ZOE", 120, t);
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t[0]->name, "ZOE");
  EXPECT_EQ(t[0]->score, 120);
  for (size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i]->name, "NOBODY");
}

TEST(score_tables, ALowResultLeavesNoTrace) {
  tlist<tscore> t = table_of({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
  // The names come from the scores, "P100" to "P10", and are all different, so an equal list means
  // the same entries in the same order.
  std::vector<std::string> names;
  for (const auto& e : t) names.push_back(e->name);
  insert_score("LOW", 9, t);
  std::vector<std::string> after;
  for (const auto& e : t) after.push_back(e->name);
  EXPECT_EQ(after, names);
}

}  // namespace
