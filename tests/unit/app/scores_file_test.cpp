// scores.txt: writing the three tables and reading them back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/app.h"
#include "app/scores.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

class scores_file_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    for (auto& t : app.score_tables) fill_default_scores(t);
  }
  // Ten different scores in every table.
  void fill_distinct() {
    // Table 0 runs from 1000 down to 910, table 1 from 2000 to 1910 and table 2 from 3000 to 2910.
    // Each table is already best first and no score occurs twice, so a line in the wrong place
    // shows up.
    for (int t = 0; t < 3; ++t)
      for (int i = 0; i < 10; ++i) {
        app.score_tables[t][i]->name = "T" + std::to_string(t) + "E" + std::to_string(i);
        app.score_tables[t][i]->score = 1000 * (t + 1) - 10 * i;
      }
  }
  std::vector<std::string> file_lines() { return crlf_lines(read_file("scores.txt")); }

  tapp app;
};

TEST_F(scores_file_test, AFreshFileIsSixtyNobodyAndZeroLines) {
  app.save_scores();
  const std::string bytes = read_file("scores.txt");
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += "NOBODY\r\n0\r\n";
  EXPECT_EQ(bytes, expected);
}

TEST_F(scores_file_test, AnEasyHeightOf120BecomesLinesOneAndTwo) {
  app.save_scores();
  insert_score("ZOE", 120, app.score_tables[easy_table]);
  app.save_scores();
  const auto lines = file_lines();
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines[0], "ZOE");
  EXPECT_EQ(lines[1], "120");
  for (size_t i = 2; i < 60; i += 2) {
    EXPECT_EQ(lines[i], "NOBODY");
    EXPECT_EQ(lines[i + 1], "0");
  }
}

TEST_F(scores_file_test, AHeightBelowAllTenChangesNothingYetTheFileIsRewritten) {
  fill_distinct();
  app.save_scores();
  const std::string before = read_file("scores.txt");
  struct stat st_before {};
  // The bytes will be equal before and after, so they cannot show that a write took place; the
  // inode number can.
  ASSERT_EQ(stat("scores.txt", &st_before), 0);

  // The lowest easy score is 910, so a 1 finds no place.
  insert_score("LOW", 1, app.score_tables[easy_table]);
  app.save_scores();
  struct stat st_after {};
  ASSERT_EQ(stat("scores.txt", &st_after), 0);
  EXPECT_EQ(read_file("scores.txt"), before);
  // A crash-safe rewrite puts a new file in place of the old one.
  EXPECT_NE(st_before.st_ino, st_after.st_ino);
}

TEST_F(scores_file_test, AHardEntryChangesOnlyLines41To60) {
  fill_distinct();
  app.save_scores();
  const auto before = file_lines();
  // Higher than the table's best, 3000, so the new entry takes the first place and pushes all the
  // others down by two lines.
  insert_score("TOP", 99999, app.score_tables[hard_table]);
  app.save_scores();
  const auto after = file_lines();
  ASSERT_EQ(after.size(), 60u);
  // Indices 0 to 39 hold the easy and medium tables, which an insertion into the hard one must
  // leave alone.
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
  EXPECT_EQ(after[40], "TOP");
  EXPECT_EQ(after[41], "99999");
  // The rest of the table moved down one entry; the last one dropped out.
  for (size_t i = 42; i < 60; ++i) EXPECT_EQ(after[i], before[i - 2]) << "line " << i + 1;
}

TEST_F(scores_file_test, NegativeAndLargeScoresAreWrittenInDecimal) {
  app.score_tables[medium_table][0]->score = -42;
  // Too large for 32 bits, so a narrower type anywhere on the way to the file would change the
  // number. The medium table starts at line index 20, which puts its first two scores at 21 and
  // 23.
  app.score_tables[medium_table][1]->score = int64_t{1} << 40;
  app.save_scores();
  const auto lines = file_lines();
  EXPECT_EQ(lines[21], "-42");
  EXPECT_EQ(lines[23], "1099511627776");
}

TEST_F(scores_file_test, AThreeLineFileFillsTheFirstEntryAndTheSecondName) {
  write_file("scores.txt", "ANN\r\n77\r\nBOB\r\n");
  app.load_scores();
  const auto& easy = app.score_tables[easy_table];
  EXPECT_EQ(easy[0]->name, "ANN");
  EXPECT_EQ(easy[0]->score, 77);
  EXPECT_EQ(easy[1]->name, "BOB");
  // The file ends after BOB's name, so no line gives this score.
  EXPECT_EQ(easy[1]->score, 0);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(easy[i]->name, "NOBODY");
  for (int t : {medium_table, hard_table})
    for (const auto& e : app.score_tables[t]) {
      EXPECT_EQ(e->name, "NOBODY");
      EXPECT_EQ(e->score, 0);
    }
  // Reading does not rewrite an existing file.
  EXPECT_EQ(read_file("scores.txt"), "ANN\r\n77\r\nBOB\r\n");
}

TEST_F(scores_file_test, ScoreLinesReadLikeThePlatformsIntegerConversion) {
  struct tcase {
    const char* line;
    int64_t score;
  };
  // Leading spaces are skipped, a sign is accepted, and reading stops at the first character that
  // is no digit: "12 34" gives 12. With no digits at all the result is 0.
  const tcase cases[] = {{"  42abc", 42}, {"abc", 0}, {"", 0}, {"-17", -17}, {"+8", 8}, {"12 34", 12}};
  for (const tcase& c : cases) {
    write_file("scores.txt", std::string("X\r\n") + c.line + "\r\n");
    app.load_scores();
    EXPECT_EQ(app.score_tables[easy_table][0]->score, c.score) << '"' << c.line << '"';
  }
}

TEST_F(scores_file_test, LinesEndAtLineFeedsWithCarriageReturnsDropped) {
  write_file("scores.txt", std::string("A\rL\nI\n5\r\n", 10));
  app.load_scores();
  // The carriage return inside "A\rL" vanishes without ending the line. The lines are thus "AL",
  // "I" and "5", taken as name, score and name.
  EXPECT_EQ(app.score_tables[easy_table][0]->name, "AL");
  EXPECT_EQ(app.score_tables[easy_table][0]->score, 0);  // "I" is no number
  EXPECT_EQ(app.score_tables[easy_table][1]->name, "5");
}

TEST_F(scores_file_test, ReadingKeepsTheFileOrderAndIgnoresLinesPastSixty) {
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) {
    lines.push_back("N" + std::to_string(i));
    // Sorting best first would turn each table round, so finding N0 with score 0 at the top shows
    // that loading does not sort.
    lines.push_back(std::to_string(i));  // rising, not sorted
  }
  lines.push_back("EXTRA");
  lines.push_back("999");
  write_file("scores.txt", crlf_text(lines));
  app.load_scores();
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(app.score_tables[t][i]->name, "N" + std::to_string(t * 10 + i));
      EXPECT_EQ(app.score_tables[t][i]->score, t * 10 + i);
    }
}

TEST_F(scores_file_test, AMissingFileIsCreatedFromTheTablesAsTheyAre) {
  ASSERT_FALSE(fs::exists("scores.txt"));
  // With no file to read, loading writes one from the tables in memory, here the defaults.
  app.load_scores();
  EXPECT_EQ(file_lines().size(), 60u);
  EXPECT_EQ(file_lines()[0], "NOBODY");
  for (const auto& t : app.score_tables) EXPECT_EQ(t.size(), 10u);
}

TEST_F(scores_file_test, SavedTablesReadBackTheSame) {
  fill_distinct();
  app.score_tables[1][3]->name = "with spaces and !@#";
  app.save_scores();
  // A second application with default tables: names and scores that match can only have come
  // through the file.
  tapp other;
  for (auto& t : other.score_tables) fill_default_scores(t);
  other.load_scores();
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(other.score_tables[t][i]->name, app.score_tables[t][i]->name);
      EXPECT_EQ(other.score_tables[t][i]->score, app.score_tables[t][i]->score);
    }
}

}  // namespace
