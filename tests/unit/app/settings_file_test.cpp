// prefs.txt and the first-run question.
#include <gtest/gtest.h>

#include "app/app.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Covers prefs.txt, which holds resolution, fullscreen, music volume and sound volume on four
// lines in that order. The load() helper sets the defaults and then reads the file over them, so a
// setting whose line is missing keeps its default. When there is no file, loading asks the
// fullscreen question and writes the file with the answer. The answer is queued on the headless
// platform beforehand, and the tests then compare the settings, the dialogs shown and the bytes
// written.
class settings_file_test : public app_folder_test {
 protected:
  void load() {
    app.default_settings();
    app.load_settings();
  }
  tapp app;
};

TEST_F(settings_file_test, DefaultsAreResolution3WindowAndVolumes6) {
  // All four values start away from their defaults, so a setting that was not reset would be
  // noticed.
  app.resolution = 1;
  app.fullscreen = 1;
  app.music_volume = app.sound_volume = 0;
  app.default_settings();
  EXPECT_EQ(app.resolution, 3);
  EXPECT_EQ(app.fullscreen, 0);
  EXPECT_EQ(app.music_volume, 6);
  EXPECT_EQ(app.sound_volume, 6);
}

TEST_F(settings_file_test, PrefsLinesAreReadAndCorrected) {
  struct tcase {
    const char* file;
    int resolution, fullscreen, music, sound;
  };
  const tcase cases[] = {
      {"1\r\n1\r\n0\r\n10\r\n", 1, 1, 0, 10},
      {"7\r\n2\r\n", 3, 0, 6, 6},                      // out of range: defaults; missing lines: defaults
      {"", 3, 0, 6, 6},                                // empty: all defaults
      {"0\r\n-1\r\n50\r\n-3\r\n", 3, 0, 50, -3},       // the volumes are not corrected here
      {"  2xyz\n1\n", 2, 1, 6, 6},                     // LF only, trailing text
      {"abc\r\n\r\n", 3, 0, 6, 6},                     // no digits read as 0
      {"2\r\n0\r\n4\r\n5\r\n9\r\n9\r\n", 2, 0, 4, 5},  // lines past the fourth ignored
  };
  for (const tcase& c : cases) {
    write_file("prefs.txt", c.file);
    load();
    // In these cases a resolution of 0 or 7 falls back to 3 and a fullscreen value of 2 or -1 to
    // 0, while volumes such as 50 and -3 come through as written.
    EXPECT_EQ(app.resolution, c.resolution) << c.file;
    EXPECT_EQ(app.fullscreen, c.fullscreen) << c.file;
    EXPECT_EQ(app.music_volume, c.music) << c.file;
    EXPECT_EQ(app.sound_volume, c.sound) << c.file;
  }
  // A file that exists, even an empty one, is not a first run, so no question is asked.
  EXPECT_TRUE(hp.dialogs().empty());
}

TEST_F(settings_file_test, AnExistingFileIsNotRewrittenByReading) {
  write_file("prefs.txt", "7\n2\n");
  load();
  // The 7 and the 2 are corrected in memory only; the file keeps them.
  EXPECT_EQ(read_file("prefs.txt"), "7\n2\n");
}

TEST_F(settings_file_test, FirstRunAsksAndWritesFourCrLfLines) {
  struct tcase {
    int answer;
    int fullscreen;
    const char* file;
  };
  const tcase cases[] = {{1, 1, "3\r\n1\r\n6\r\n6\r\n"}, {0, 0, "3\r\n0\r\n6\r\n6\r\n"}};
  for (const tcase& c : cases) {
    // The previous case has just written this file; left in place, it would be read and no
    // question asked.
    fs::remove("prefs.txt");
    const size_t asked = hp.dialogs().size();
    hp.queue_proceed(c.answer);
    load();
    ASSERT_EQ(hp.dialogs().size(), asked + 1);
    EXPECT_EQ(hp.dialogs().back().kind, tdialog_kind::proceed);
    EXPECT_EQ(hp.dialogs().back().text, "Play Fullscreen?");
    EXPECT_EQ(app.fullscreen, c.fullscreen);
    EXPECT_EQ(read_file("prefs.txt"), c.file);
  }
}

TEST_F(settings_file_test, CancelOnTheFirstRunQuestionEndsWithStatus0) {
  // -1 queues a cancel, beside 1 for yes and 0 for no. The end of the process arrives as a thrown
  // tprocess_end, so the line after load() is reached only if loading returned.
  hp.queue_proceed(-1);
  try {
    load();
    FAIL() << "the process should have ended";
  } catch (const tprocess_end& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_FALSE(fs::exists("prefs.txt"));
  EXPECT_FALSE(hp.display_open());
}

TEST_F(settings_file_test, SavingWritesTheFourSettingsInOrder) {
  app.resolution = 2;
  app.fullscreen = 1;
  app.music_volume = 0;
  app.sound_volume = 10;
  app.save_settings();
  EXPECT_EQ(read_file("prefs.txt"), "2\r\n1\r\n0\r\n10\r\n");
  // Back to the defaults first, all of which differ from the saved values, so the checks below
  // prove that the file was read.
  app.default_settings();
  app.load_settings();
  EXPECT_EQ(app.resolution, 2);
  EXPECT_EQ(app.fullscreen, 1);
  EXPECT_EQ(app.music_volume, 0);
  EXPECT_EQ(app.sound_volume, 10);
}

TEST_F(settings_file_test, AFirstRunThatCannotWriteStillPlaysWithTheAnswer) {
  // A working folder that has been removed takes no new file, even from root.
  fs::create_directory("sub");
  fs::current_path("sub");
  fs::remove(folder() / "sub");
  hp.queue_proceed(1);
  load();
  EXPECT_EQ(app.fullscreen, 1);
  EXPECT_EQ(app.resolution, 3);
  // The one dialog is the question itself; the failed write brings up no message.
  EXPECT_EQ(hp.dialogs().size(), 1u);
  EXPECT_FALSE(fs::exists(folder() / "sub"));
  // The current folder no longer exists, so return to one that does before anything else uses a
  // relative path.
  fs::current_path(folder());
}

}  // namespace
