// The whole application on the headless backend: start-up order, the main
// loop's dispatch, and the ways the program ends.
#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/maker.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Records, at the moment the display first opens, how many dialogs had been
// shown, so the order of the first-run question and the display shows.
class tapp_watch : public tapp {
 public:
  theadless_platform* hp = nullptr;
  // The value -1 stands for no display opened yet, so it stays -1 when a run ends before any
  // window.
  int dialogs_before_display = -1;
  void open_display(int full, int res, bool reopen) override {
    // Only the first opening is recorded. Later calls, such as a reopen, find the value already at
    // 0 or more and leave it alone.
    if (dialogs_before_display < 0) dialogs_before_display = static_cast<int>(hp->dialogs().size());
    tapp::open_display(full, res, reopen);
  }
};

class app_startup_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    // The watch needs the platform before run starts, because open_display reads the dialog list
    // through this pointer without a null check.
    app.hp = &hp;
    script.attach(hp);
  }
  // Runs the program until it ends; returns the exit status.
  int run_app() {
    // The program is expected to leave run only by throwing: tprocess_end carries the exit status.
    // Reaching the frame limit or returning normally is a failure, and the -1 then also fails the
    // caller's comparison with 0.
    try {
      app.run();
    } catch (const tprocess_end& end) {
      return end.status;
    } catch (const theadless_limit& limit) {
      ADD_FAILURE() << limit.what << "; script steps left: " << script.left();
      return -1;
    }
    ADD_FAILURE() << "run returned";
    return -1;
  }
  // Which of the items is drawn in the colour row 2 has now.
  std::string highlighted(const tframe& f, std::initializer_list<const char*> items) {
    const auto row2 = row_colour(app, 2);
    std::string lit;
    for (const char* item : items) {
      const tdraw_call* c = f.find_text(item);
      if (!c) continue;
      // Grey 100, 100, 100 never counts as lit, so while row 2 itself has that colour the result
      // is empty. An item that is not drawn is skipped, and if several match, the last in the list
      // wins.
      if (same_colour(*c, row2[0], row2[1], row2[2]) && !same_colour(*c, 100, 100, 100)) lit = item;
    }
    return lit;
  }
  std::string main_lit(const tframe& f) {
    return highlighted(f, {"PLAY", "TUTORIAL", "CONTROLS", "OPTIONS", "CREDITS", "SCORES", "QUIT"});
  }
  // Start-up with an existing prefs.txt, so no question is asked.
  void prefs(const std::string& text) { write_file("prefs.txt", text); }

  tapp_watch app;
  tscreen_script script;
};

TEST_F(app_startup_test, AFirstRunAsksBeforeTheDisplayOpensAndWritesBothFiles) {
  // The queued answer ends up as the second line of prefs.txt: 0 here gives a window, 1 in the
  // next test gives full screen, and -1 in the one after ends the program.
  hp.queue_proceed(0);
  script.press("ZIMBOZAR", tkey::escape);
  EXPECT_EQ(run_app(), 0);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(hp.title(), "Zimbozar");
  ASSERT_GE(hp.dialogs().size(), 2u);
  EXPECT_EQ(hp.dialogs()[0].kind, tdialog_kind::proceed);
  EXPECT_EQ(hp.dialogs()[0].text, "Play Fullscreen?");
  // Exactly one dialog, the full-screen question, had been shown when the display first opened.
  // With 0 the question would have come too late.
  EXPECT_EQ(app.dialogs_before_display, 1);
  EXPECT_EQ(read_file("prefs.txt"), "3\r\n0\r\n6\r\n6\r\n");
  std::string nobody;
  // Thirty default entries of two lines each: three tables of ten, written one after another.
  for (int i = 0; i < 30; ++i) nobody += "NOBODY\r\n0\r\n";
  EXPECT_EQ(read_file("scores.txt"), nobody);
  // The quit question came last.
  EXPECT_EQ(hp.dialogs().back().text, "Visit " + maker_site() + " for more cool games?");
}

TEST_F(app_startup_test, YesOnTheFirstRunQuestionOpensFullScreen) {
  hp.queue_proceed(1);
  script.press("ZIMBOZAR", tkey::escape);
  EXPECT_EQ(run_app(), 0);
  ASSERT_FALSE(hp.displays_opened().empty());
  EXPECT_TRUE(hp.displays_opened()[0].fullscreen);
  EXPECT_EQ(read_file("prefs.txt"), "3\r\n1\r\n6\r\n6\r\n");
}

TEST_F(app_startup_test, CancelOnTheFirstRunQuestionEndsBeforeAnyWindow) {
  hp.queue_proceed(-1);
  // Cancel still ends with status 0. The checks below show that neither a window nor a file was
  // made by then.
  EXPECT_EQ(run_app(), 0);
  EXPECT_EQ(hp.display_open_count(), 0);
  EXPECT_EQ(hp.frames_presented(), 0);
  EXPECT_FALSE(fs::exists("prefs.txt"));
  EXPECT_FALSE(fs::exists("scores.txt"));
}

TEST_F(app_startup_test, UpOnPlayHighlightsQuitAndDownOnQuitHighlightsPlay) {
  prefs("3\r\n0\r\n6\r\n6\r\n");
  std::vector<std::string> lit;
  // Looking comes before pressing in each step, so the recorded highlight is the one from before
  // that step's key.
  auto look = [&](theadless_platform&, const tframe& f) { lit.push_back(main_lit(f)); };
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe& f) {
    look(p, f);
    p.press(tkey::up);
  });
  script.then("ZIMBOZAR", look);  // the Up is read during this frame
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe& f) {
    look(p, f);
    p.press(tkey::down);
  });
  script.then("ZIMBOZAR", look);
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe& f) {
    look(p, f);
    p.press(tkey::escape);
  });
  EXPECT_EQ(run_app(), 0);
  // A key shows two frames after its press. Frame 1 shows PLAY and presses Up, frame 2 still shows
  // PLAY, frame 3 shows QUIT and presses Down, frame 4 still shows QUIT, and frame 5 shows PLAY
  // again.
  const std::vector<std::string> expected = {"PLAY", "PLAY", "QUIT", "QUIT", "PLAY"};
  EXPECT_EQ(lit, expected);
}

TEST_F(app_startup_test, EscInThePlayMenuReturnsToTheMainMenuOnPlay) {
  prefs("3\r\n0\r\n6\r\n6\r\n");
  std::string play_lit, main_after;
  // Down and then Up cancel out, so Enter falls on PLAY after the highlight has really moved. Each
  // key gets its own frame.
  script.then("ZIMBOZAR", [](theadless_platform& p, const tframe&) { p.press(tkey::down); });
  script.then("ZIMBOZAR", [](theadless_platform& p, const tframe&) { p.press(tkey::up); });
  script.then("ZIMBOZAR", [](theadless_platform& p, const tframe&) { p.press(tkey::enter); });
  script.then("PLAY", [&](theadless_platform& p, const tframe& f) {
    play_lit = highlighted(f, {"PRACTICE", "EASY", "MEDIUM", "HARD"});
    p.press(tkey::escape);
  });
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe& f) {
    main_after = main_lit(f);
    p.press(tkey::escape);
  });
  EXPECT_EQ(run_app(), 0);
  EXPECT_TRUE(script.done());
  // The play menu opens on EASY.
  EXPECT_EQ(play_lit, "EASY");
  EXPECT_EQ(main_after, "PLAY");
}

TEST_F(app_startup_test, TheMainMenuReopensOnTheLastChoice) {
  prefs("3\r\n0\r\n6\r\n6\r\n");
  std::vector<std::string> lit;
  // This only queues steps, and nothing is pressed until run_app. The count is relative to the
  // item the menu reopens on, so each call below depends on the choice before it.
  auto move_and_choose = [&](int downs) {
    for (int i = 0; i < downs; ++i)
      script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe&) { p.press(tkey::down); });
    script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe&) { p.press(tkey::enter); });
  };
  // From PLAY, three steps down pass TUTORIAL and CONTROLS and stop on OPTIONS.
  move_and_choose(3);  // OPTIONS
  script.press("OPTIONS", tkey::escape);
  script.then("ZIMBOZAR", [&](theadless_platform&, const tframe& f) { lit.push_back(main_lit(f)); });
  // Counted from OPTIONS, where the menu should have reopened: CREDITS, then SCORES. If it
  // reopened on PLAY instead, this would choose CONTROLS and the script would stop matching.
  move_and_choose(2);  // SCORES
  script.press("SCORES", tkey::escape);
  script.then("ZIMBOZAR", [&](theadless_platform&, const tframe& f) { lit.push_back(main_lit(f)); });
  // Up from SCORES passes CREDITS and OPTIONS and reaches CONTROLS. Space then chooses the item
  // just as Enter does elsewhere.
  for (int i = 0; i < 3; ++i) script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe&) { p.press(tkey::up); });
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe&) { p.press(tkey::space); });  // CONTROLS
  script.press("CONTROLS", tkey::enter);
  // This step records the highlight and also makes the first of two moves down, from CONTROLS over
  // OPTIONS to CREDITS.
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe& f) {
    lit.push_back(main_lit(f));
    p.press(tkey::down);
  });
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe&) { p.press(tkey::down); });
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe&) { p.press(tkey::enter); });  // CREDITS
  script.press("ZIMBOZAR", tkey::escape);  // the credits title is ZIMBOZAR too
  // Again the first of two moves down, now from CREDITS over SCORES to QUIT.
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe& f) {
    lit.push_back(main_lit(f));
    p.press(tkey::down);
  });
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe&) { p.press(tkey::down); });
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe&) { p.press(tkey::enter); });  // QUIT
  // A yes to the quit question opens the maker's page, which is why exactly one address is
  // expected below.
  hp.queue_confirm(true);
  EXPECT_EQ(run_app(), 0);
  EXPECT_TRUE(script.done()) << script.left();
  const std::vector<std::string> expected = {"OPTIONS", "SCORES", "CONTROLS", "CREDITS"};
  EXPECT_EQ(lit, expected);
  ASSERT_EQ(hp.urls_opened().size(), 1u);
  EXPECT_EQ(hp.urls_opened()[0], maker_url());
  EXPECT_FALSE(hp.display_open());
}

TEST_F(app_startup_test, TheScoresSequenceReturnsToTheChooserOnTheSameTable) {
  prefs("3\r\n0\r\n6\r\n6\r\n");
  write_file("scores.txt", crlf_text({"ANN", "5", "BOB", "4"}));
  std::string chooser_lit, first_entry;
  // Five steps down from PLAY: TUTORIAL, CONTROLS, OPTIONS, CREDITS, SCORES.
  for (int i = 0; i < 5; ++i)
    script.then("ZIMBOZAR", [](theadless_platform& p, const tframe&) { p.press(tkey::down); });
  script.then("ZIMBOZAR", [](theadless_platform& p, const tframe&) { p.press(tkey::enter); });
  script.press("SCORES", tkey::enter);  // EASY
  // Six frames of the table pass without a key, and the seventh is examined.
  for (int i = 0; i < 6; ++i) script.then("EASY HIGH SCORES", [](theadless_platform&, const tframe&) {});
  script.then("EASY HIGH SCORES", [&](theadless_platform& p, const tframe& f) {
    // Each match overwrites the one before, so what remains is the last text drawn in this frame
    // that contains a colon and a space.
    for (const tdraw_call* c : f.of_kind(tdraw_kind::text))
      if (c->text.find(": ") != std::string::npos) first_entry = c->text;
    p.press(tkey::space);
  });
  script.then("SCORES", [&](theadless_platform& p, const tframe& f) {
    chooser_lit = highlighted(f, {"EASY", "MEDIUM", "HARD"});
    p.press(tkey::escape);
  });
  script.press("ZIMBOZAR", tkey::escape);
  EXPECT_EQ(run_app(), 0);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(first_entry, ": ANN");
  EXPECT_EQ(chooser_lit, "EASY");
}

TEST_F(app_startup_test, At640x480QuitStandsAt400) {
  prefs("1\r\n0\r\n6\r\n6\r\n");
  // The pointer refers into a frame, so after the run it is only tested for null. The values
  // checked below come from the copies made while the frame was current.
  const tdraw_call* quit = nullptr;
  tdraw_call quit_call, title_call;
  script.then("ZIMBOZAR", [&](theadless_platform& p, const tframe& f) {
    quit = f.find_text("QUIT");
    if (quit) quit_call = *quit;
    if (const tdraw_call* t = f.find_text("ZIMBOZAR")) title_call = *t;
    p.press(tkey::escape);
  });
  EXPECT_EQ(run_app(), 0);
  EXPECT_EQ(hp.displays_opened().at(0).width, 640);
  ASSERT_NE(quit, nullptr);
  EXPECT_DOUBLE_EQ(quit_call.y, 400.0);
  // The title scale of 0.7 belongs to a width of 1024 and shrinks with the display: 0.7 * 640 /
  // 1024 = 0.4375.
  EXPECT_NEAR(title_call.scale_x, 0.7 * 640 / 1024, 1e-12);
  EXPECT_NEAR(title_call.scale_y, 0.7 * 640 / 1024, 1e-12);
  // Centred by its scaled width: a title 800 wide would take 350 pixels and start at (640 - 350) /
  // 2 = 145.
  EXPECT_NEAR(title_call.x, (640 - title_call.w * title_call.scale_x) / 2, 1e-9);
}

TEST_F(app_startup_test, MenuColoursStartBlackAndBrighten) {
  prefs("3\r\n0\r\n6\r\n6\r\n");
  std::vector<int> title_red;
  for (int i = 0; i < 30; ++i)
    script.then("ZIMBOZAR", [&](theadless_platform&, const tframe& f) {
      const tdraw_call* t = f.find_text("ZIMBOZAR");
      // The three channels are added up, so one step of 2 per channel raises the sum by 6. A frame
      // without the title gives -1, which cannot pass for black.
      title_red.push_back(t ? t->r + t->g + t->b : -1);
    });
  script.press("ZIMBOZAR", tkey::escape);
  EXPECT_EQ(run_app(), 0);
  ASSERT_EQ(title_red.size(), 30u);
  // One step of 2 per channel before the first frame is drawn.
  EXPECT_EQ(title_red[0], 6);
  EXPECT_EQ(title_red[1], 12);
  // At a steady 6 per frame the sum would be 180 here. The check only asks for clear progress,
  // since 60 is already passed at the eleventh step.
  EXPECT_GT(title_red[29], 60);
}

TEST_F(app_startup_test, TheStartUpSoundFollowsTheSoundVolume) {
  struct tcase {
    int volume;
    int plays;
    double level;
  };
  // The stored volume counts in tenths: 6 plays at 0.6 and 10 at full level. At 0 the sound is not
  // started at all, rather than played silently.
  const tcase cases[] = {{0, 0, 0}, {6, 1, 0.6}, {10, 1, 1.0}};
  for (const tcase& c : cases) {
    // Each case gets its own platform and application, so the sounds of one case are not counted
    // in the next.
    theadless_platform p;
    install_platform(&p);
    tapp_watch a;
    a.hp = &p;
    write_file("prefs.txt", "3\r\n0\r\n6\r\n" + std::to_string(c.volume) + "\r\n");
    p.on_frame = [](theadless_platform& q, int64_t) {
      if (first_text(q.last_frame()) == "ZIMBOZAR") q.press(tkey::escape);
    };
    // The application is run directly because run_app would start the fixture's own one.
    EXPECT_THROW(a.run(), tprocess_end);
    const auto played = p.played_sounds("media/monkey.ogg");
    ASSERT_EQ(played.size(), static_cast<size_t>(c.plays)) << c.volume;
    if (c.plays) {
      EXPECT_NEAR(played[0].volume, c.level, 1e-12);
    }
    // Counting without a file name shows that no other sound was played either.
    EXPECT_EQ(p.played_sounds().size(), static_cast<size_t>(c.plays));
    // The platform of this case ends with the loop body, so the fixture's is installed again
    // before that.
    install_platform(&hp);
  }
}

TEST_F(app_startup_test, ClosingTheWindowInAMenuRunsTheQuitQuestion) {
  prefs("3\r\n0\r\n6\r\n6\r\n");
  script.then("ZIMBOZAR", [](theadless_platform& p, const tframe&) { p.press(tkey::enter); });
  // Closing the window from a submenu must lead to the same question as quitting from the main
  // menu. No answer is queued here, and no page is opened.
  script.then("PLAY", [](theadless_platform& p, const tframe&) { p.request_quit(); });
  EXPECT_EQ(run_app(), 0);
  ASSERT_FALSE(hp.dialogs().empty());
  EXPECT_EQ(hp.dialogs().back().kind, tdialog_kind::confirm);
  EXPECT_EQ(hp.dialogs().back().text, "Visit " + maker_site() + " for more cool games?");
  EXPECT_TRUE(hp.urls_opened().empty());
  EXPECT_FALSE(hp.display_open());
}

TEST_F(app_startup_test, WithoutAnyMediaTheProgramStillStartsAndQuits) {
  fs::remove_all("media");
  prefs("3\r\n0\r\n6\r\n6\r\n");
  // Counts frames that draw QUIT. Escape is pressed on the third, and a final count of exactly 3
  // shows that the menu was not presented again afterwards.
  int menu_frames = 0;
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    // Without the font no text has a width, yet the menu still runs.
    if (p.last_frame().has_text("QUIT") && ++menu_frames == 3) p.press(tkey::escape);
  };
  EXPECT_EQ(run_app(), 0);
  EXPECT_EQ(menu_frames, 3);
  // Media that cannot be loaded stay null, and the run above got through start-up, menu and
  // quitting with them in that state.
  EXPECT_EQ(app.media.img_logo, nullptr);
  EXPECT_EQ(app.media.snd_monkey, nullptr);
  EXPECT_TRUE(hp.played_sounds().empty());
}

}  // namespace
