/*
 * Scripts the headless platform the way a game and its player would use it, then reads back what
 * it recorded. Time is virtual: clock reads, sleeps and presents move it, so waits of many seconds
 * cost nothing. Drawing calls gather in the current frame until a paced present or a flip closes
 * it and makes it the last frame. Scripted input waits until the frame's first read or an explicit
 * poll takes it in, and then stays the same until the next frame. Sounds, dialogs and displays are
 * kept as lists that the tests compare with the calls made.
 */
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/headless_fixture.h"
#include "test_files.h"

namespace {

using hp_test = headless_test;
using hp_folder_test = headless_folder_test;

// ---- clock and pacing ----

TEST_F(hp_test, ClockReadsAdvanceSoSpinWaitsEnd) {
  int start = hp.millisecs();
  int reads = 0;
  while (hp.millisecs() - start < 16) ++reads;
  // More than 100 reads within 16 ms puts each read under about 160 microseconds; reads of a whole
  // millisecond would end the loop after some 16.
  EXPECT_GT(reads, 100);  // each read costs a few microseconds, not a millisecond
  EXPECT_GE(hp.now_us(), 16000);
  EXPECT_LT(hp.now_us(), 17000);
}

// The wide bits of a game's seed: the system's random bytes differ at every
// look (two equal 64-bit draws would be once in 2^64); the headless
// platform's are its virtual calendar, so a scripted game repeats.
TEST_F(hp_test, WideSeedBitsComeFromTheSystemAndHeadlessFromItsCalendar) {
  // Naming the base class bypasses the headless override, so this asks the real system for its
  // random bits twice.
  EXPECT_NE(hp.platform::wide_seed_bits(), hp.platform::wide_seed_bits());
  hp.set_utc_base_ms(1798761600000);
  EXPECT_EQ(hp.wide_seed_bits(), static_cast<uint64_t>(hp.utc_ms()));
  const uint64_t before = hp.wide_seed_bits();
  hp.advance_us(1000);
  // The calendar counts milliseconds, so 1000 microseconds raise the seed by exactly one.
  EXPECT_EQ(hp.wide_seed_bits(), before + 1);
}

TEST_F(hp_test, SleepAdvancesTheClockAtOnce) {
  int64_t before = hp.now_us();
  hp.sleep_ms(2000);
  EXPECT_EQ(hp.now_us() - before, 2000000);
  // A negative sleep must not turn the clock back, yet it still counts as a call, hence two calls
  // below.
  hp.sleep_ms(-5);
  EXPECT_EQ(hp.now_us() - before, 2000000);
  EXPECT_EQ(hp.sleep_calls(), 2);
}

TEST_F(hp_test, MillisecsWrapLikeA32BitCounter) {
  // 0xffffffff milliseconds fill all 32 bits, which reads as -1 in a signed int. The extra 500
  // microseconds keep the reading clear of a millisecond's edge, and one more millisecond wraps it
  // to 0.
  hp.set_now_us(int64_t{0xffffffff} * 1000 + 500);
  EXPECT_EQ(hp.millisecs(), -1);
  hp.advance_us(1000);
  EXPECT_EQ(hp.millisecs(), 0);
}

TEST_F(hp_test, PacedPresentsFollowSixtyHzDeadlines) {
  hp.present_paced();  // the first frame sets the first deadline
  int64_t first = hp.now_us();
  // Each deadline has to build on the exact one before it. Rounding every frame up to 16667
  // microseconds would end at 1000020, outside the tolerance of 2.
  for (int i = 0; i < 60; ++i) hp.present_paced();
  // 60 more frames take one second, not 60 x 16 ms or 60 x 17 ms.
  EXPECT_NEAR(static_cast<double>(hp.now_us() - first), 1e6, 2.0);
  EXPECT_TRUE(hp.last_frame().paced);
}

TEST_F(hp_test, PacedPresentKeepsTheDeadlineAfterAShortFrameOfWork) {
  hp.present_paced();
  int64_t first = hp.now_us();
  hp.sleep_ms(10);  // work shorter than a frame does not shift the schedule
  hp.present_paced();
  // The 10 ms of work come out of the wait, which shrinks to about 6.67 ms, so the two presents
  // are still one frame apart.
  EXPECT_NEAR(static_cast<double>(hp.now_us() - first), 1e6 / 60, 1.0);
}

TEST_F(hp_test, PacedPresentStartsAgainAfterFallingBehind) {
  hp.present_paced();
  hp.sleep_ms(100);  // far more than a frame late
  int64_t late = hp.now_us();
  hp.present_paced();
  EXPECT_EQ(hp.now_us(), late);  // presented at once, no catching up
  hp.present_paced();
  // The late present becomes the base of the new schedule, so the next frame is due a full frame
  // after it.
  EXPECT_NEAR(static_cast<double>(hp.now_us() - late), 1e6 / 60, 1.0);
}

// One display and one flip: the refresh rate, whether the driver can wait for the blank, whether
// the caller asks for it, and whether the flip should then wait.
struct flip_case {
  int hz;
  bool vsync;
  bool sync;
  bool waits;
};

class hp_flip : public ::testing::TestWithParam<flip_case> {};

TEST_P(hp_flip, WaitsForTheBlankOnlyNearSixtyHzWithVsync) {
  const flip_case& c = GetParam();
  theadless_platform p;
  p.set_refresh_rate(c.hz);
  p.set_vsync_available(c.vsync);
  // The flip starts part of the way to the first blank, so a wait shows as a jump of the clock: at
  // 60 Hz from 5000 to 16667, which is 16666.67 rounded up.
  p.set_now_us(5000);
  p.flip(c.sync);
  if (c.waits) {
    EXPECT_EQ(p.now_us(), static_cast<int64_t>(std::ceil(1e6 / c.hz)));  // the display's next blank
  } else {
    EXPECT_EQ(p.now_us(), 5000);
  }
  EXPECT_EQ(p.last_frame().synced, c.waits);
  // Waiting for the blank and pacing by the clock are recorded apart; a flip is not marked as
  // paced even when it waited.
  EXPECT_FALSE(p.last_frame().paced);
}

// The 60 Hz rows switch off the caller's wish and the driver's ability in turn. The others sit on
// both sides of the limits: 59 and 61 wait, 58 and 62 do not.
INSTANTIATE_TEST_SUITE_P(cases, hp_flip,
                         ::testing::Values(flip_case{60, true, true, true}, flip_case{60, true, false, false},
                                           flip_case{60, false, true, false}, flip_case{75, true, true, false},
                                           flip_case{144, true, true, false}, flip_case{144, false, true, false},
                                           flip_case{59, true, true, true}, flip_case{61, true, true, true},
                                           flip_case{58, true, true, false}, flip_case{62, true, true, false}));

TEST_F(hp_test, SyncedFlipsRunAtSixtyFramesPerSecond) {
  // Each flip moves on to the next blank, the first one from time zero to 16667, so the sixtieth
  // lands on one second.
  for (int i = 0; i < 60; ++i) hp.flip(true);
  EXPECT_NEAR(static_cast<double>(hp.now_us()), 1e6, 1.0);
}

// ---- frames and drawing state ----

TEST_F(hp_test, RecordsEveryCallWithItsDrawingState) {
  hp.set_clear_colour(1, 2, 3);
  hp.clear_screen();
  hp.set_colour(10, 20, 30);
  hp.set_alpha(0.5);
  hp.set_scale(2, 3);
  hp.set_rotation(45);
  hp.draw_rect(1, 2, 3, 4);
  hp.draw_text("HI", 5, 6);
  auto img = std::make_shared<timage>();
  img->path = "media/ball.png";
  img->width = 32;
  img->height = 16;
  // Centring is a property of the image itself, set here and copied into the record of its
  // drawing.
  hp.centre_handle(img);
  hp.draw_image(img, 7, 8);
  hp.draw_image(nullptr, 9, 9);  // a null image draws nothing
  const tframe& f = hp.current_frame();
  ASSERT_EQ(f.calls.size(), 4u);

  EXPECT_EQ(f.calls[0].kind, tdraw_kind::clear);
  // A clear is recorded with the clear colour, which is separate from the drawing colour.
  EXPECT_EQ(f.calls[0].r, 1);
  EXPECT_EQ(f.calls[0].b, 3);

  const tdraw_call& rect = f.calls[1];
  EXPECT_EQ(rect.kind, tdraw_kind::rect);
  EXPECT_EQ(rect.x, 1);
  EXPECT_EQ(rect.h, 4);
  EXPECT_EQ(rect.g, 20);
  EXPECT_EQ(rect.alpha, 0.5);
  EXPECT_EQ(rect.scale_x, 2);
  EXPECT_EQ(rect.scale_y, 3);
  EXPECT_EQ(rect.rotation, 45);
  EXPECT_TRUE(rect.image_path.empty());

  EXPECT_EQ(f.calls[2].kind, tdraw_kind::text);
  EXPECT_EQ(f.calls[2].text, "HI");
  EXPECT_EQ(f.calls[2].y, 6);

  const tdraw_call& im = f.calls[3];
  EXPECT_EQ(im.kind, tdraw_kind::image);
  // Compared by address: it must be this very object, not another image with the same path.
  EXPECT_EQ(im.image, img.get());
  EXPECT_EQ(im.image_path, "media/ball.png");
  // Width and height are the picture's own 32 by 16 although a scale of 2 by 3 is in force; the
  // scale is recorded beside them.
  EXPECT_EQ(im.w, 32);
  EXPECT_EQ(im.h, 16);
  EXPECT_TRUE(im.centred);
}

TEST_F(hp_test, AlphaIsRecordedClampedButReadBackAsSet) {
  // Each row holds the alpha set and the alpha recorded. Not-a-number counts as 0, so it draws
  // nothing visible.
  const double cases[][2] = {{-0.5, 0}, {0, 0}, {0.25, 0.25}, {1, 1}, {7, 1}, {NAN, 0}};
  for (const auto& c : cases) {
    hp.set_alpha(c[0]);
    hp.draw_rect(0, 0, 1, 1);
    EXPECT_EQ(hp.current_frame().calls.back().alpha, c[1]) << c[0];
  }
  // The getter returns the unclamped value, so code that saves the alpha and puts it back later
  // restores exactly what was set.
  hp.set_alpha(7);
  EXPECT_EQ(hp.alpha(), 7);
}

// The fade multiplies every drawing's own alpha, each clamped first, until
// it is set back to 1; the drawing's own alpha reads back as set.
TEST_F(hp_test, TheFadeIsASecondAlphaOverEveryDrawing) {
  // Each row holds the alpha, the fade and the recorded product. With 7 and 0.35 the alpha is cut
  // to 1 first, giving 0.35; clamping only the product 2.45 would give 1.
  const double cases[][3] = {{1, 0.35, 0.35}, {0.5, 0.5, 0.25}, {7, 0.35, 0.35},
                             {0.5, 2, 0.5},   {0.5, -1, 0},     {1, NAN, 0}};
  for (const auto& c : cases) {
    hp.set_alpha(c[0]);
    hp.set_fade(c[1]);
    hp.draw_rect(0, 0, 1, 1);
    EXPECT_DOUBLE_EQ(hp.current_frame().calls.back().alpha, c[2]) << c[0] << " " << c[1];
    EXPECT_EQ(hp.alpha(), c[0]);
  }
  hp.set_fade(1);
  hp.set_alpha(0.25);
  hp.draw_rect(0, 0, 1, 1);
  EXPECT_EQ(hp.current_frame().calls.back().alpha, 0.25);
}

TEST_F(hp_test, ColourAndStateGettersReadBack) {
  int r = 0, g = 0, b = 0;
  hp.get_colour(r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255);                             // white at start
  EXPECT_EQ(hp.clear_r() + hp.clear_g() + hp.clear_b(), 0);  // black clear colour
  hp.set_colour(4, 5, 6);
  hp.get_colour(r, g, b);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(g, 5);
  EXPECT_EQ(b, 6);
  hp.set_scale(0.2, 0.3);
  hp.set_rotation(-90);
  EXPECT_EQ(hp.scale_x(), 0.2);
  EXPECT_EQ(hp.scale_y(), 0.3);
  EXPECT_EQ(hp.rotation(), -90);
  EXPECT_FALSE(hp.alpha_blend());
  hp.set_alpha_blend();
  EXPECT_TRUE(hp.alpha_blend());
}

TEST_F(hp_test, FramesAreGroupedAndOnlyTheLastIsKept) {
  hp.draw_rect(0, 0, 1, 1);
  hp.present_paced();
  hp.draw_rect(0, 0, 2, 2);
  hp.draw_rect(0, 0, 3, 3);
  EXPECT_EQ(hp.last_frame().calls.size(), 1u);
  EXPECT_EQ(hp.current_frame().calls.size(), 2u);
  hp.flip(false);
  EXPECT_EQ(hp.frames_presented(), 2);
  // Indices start at 0, so after two presents the last frame has index 1.
  EXPECT_EQ(hp.last_frame().index, 1);
  ASSERT_EQ(hp.last_frame().calls.size(), 2u);
  EXPECT_EQ(hp.last_frame().calls[1].w, 3);
  EXPECT_TRUE(hp.current_frame().calls.empty());
  // The history stays empty unless keeping all frames was asked for, as the next test does.
  EXPECT_TRUE(hp.all_frames().empty());
}

TEST_F(hp_test, KeepsAllFramesWhenAsked) {
  hp.keep_all_frames(true);
  for (int i = 0; i < 5; ++i) {
    // Frame i gets i + 1 rectangles, so a lost, merged or swapped frame shows in its number of
    // calls.
    for (int j = 0; j <= i; ++j) hp.draw_rect(j, 0, 1, 1);
    hp.present_paced();
  }
  ASSERT_EQ(hp.all_frames().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(hp.all_frames()[i].index, i);
    EXPECT_EQ(hp.all_frames()[i].calls.size(), static_cast<size_t>(i + 1));
  }
}

TEST_F(hp_test, FrameLookupsFindTexts) {
  hp.draw_text("PLAY", 1, 2);
  hp.draw_rect(0, 0, 1, 1);
  hp.draw_text("QUIT", 3, 4);
  hp.present_paced();
  const tframe& f = hp.last_frame();
  EXPECT_TRUE(f.has_text("QUIT"));
  // Lookups compare the whole text; a beginning of it is not a match.
  EXPECT_FALSE(f.has_text("QUI"));
  EXPECT_EQ(f.find_text("QUIT")->x, 3);
  EXPECT_EQ(f.of_kind(tdraw_kind::text).size(), 2u);
  EXPECT_EQ(f.of_kind(tdraw_kind::rect).size(), 1u);
}

TEST_F(hp_test, OnFrameRunsAfterEachPresentBeforeTheNextInputRead) {
  std::vector<int64_t> seen;
  hp.on_frame = [&](theadless_platform& p, int64_t frame) {
    seen.push_back(frame);
    // A key pressed in the callback of frame 1 belongs to the input that follows that frame, so
    // the first read after the flip below sees it.
    if (frame == 1) p.press(tkey::enter);
  };
  hp.present_paced();
  EXPECT_EQ(hp.key_hits(tkey::enter), 0);
  hp.flip(true);
  EXPECT_EQ(hp.key_hits(tkey::enter), 1);
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 1}));
}

TEST_F(hp_test, LimitsStopRunawayLoops) {
  hp.set_frame_limit(3);
  for (int i = 0; i < 3; ++i) hp.present_paced();
  // A limit of 3 lets three presents through, and the fourth throws.
  EXPECT_THROW(hp.present_paced(), theadless_limit);

  // A separate platform, since the shared one has already used up its frame limit. Sleeps of 40
  // and 20 ms add up to 60, past the limit of 50.
  theadless_platform p;
  p.set_time_limit_ms(50);
  p.sleep_ms(40);
  EXPECT_THROW(p.sleep_ms(20), theadless_limit);
}

// ---- input ----

TEST_F(hp_test, ScriptedKeysReachTheGameAtTheNextFrame) {
  hp.press(tkey::space);
  hp.press(tkey::space);
  // Pending presses are those no frame has taken in yet. Asking for them does not start the
  // frame's input, while the first key read below does and brings the count to 0.
  EXPECT_EQ(hp.pending_hits(tkey::space), 2);
  EXPECT_EQ(hp.key_hits(tkey::space), 2);
  EXPECT_EQ(hp.key_hits(tkey::space), 2);  // the same frame reads the same presses
  EXPECT_EQ(hp.pending_hits(tkey::space), 0);
  EXPECT_TRUE(hp.key_down(tkey::space));
  // The frame has already read its input, so this release and the hold after it show only once the
  // flip has ended the frame.
  hp.release(tkey::space);
  hp.hold(tkey::t, true);                 // held without a press
  EXPECT_TRUE(hp.key_down(tkey::space));  // until the frame ends
  EXPECT_FALSE(hp.key_down(tkey::t));
  hp.flip(false);
  EXPECT_EQ(hp.key_hits(tkey::space), 0);
  EXPECT_FALSE(hp.key_down(tkey::space));
  EXPECT_TRUE(hp.key_down(tkey::t));
  EXPECT_EQ(hp.key_hits(tkey::t), 0);
  EXPECT_EQ(hp.key_hits(tkey::count), 0);  // not a key
  EXPECT_FALSE(hp.key_down(tkey::count));
}

TEST_F(hp_test, RepeatsOfAKeyHeldThroughAFlushLeaveItUp) {
  hp.press(tkey::enter);
  // This read takes the press in, so the flush meets a key that is already down, not just a
  // waiting event.
  EXPECT_TRUE(hp.key_down(tkey::enter));
  hp.flush_keys();
  for (int i = 0; i < 3; ++i) {
    hp.repeat(tkey::enter);
    hp.present_paced();
    EXPECT_FALSE(hp.key_down(tkey::enter));
    EXPECT_EQ(hp.key_hits(tkey::enter), 0);
  }
  // A key held through a flush counts again only after a release; without this line the press
  // below would not test that.
  hp.release(tkey::enter);
  hp.press(tkey::enter);
  hp.present_paced();
  EXPECT_TRUE(hp.key_down(tkey::enter));
  EXPECT_EQ(hp.key_hits(tkey::enter), 1);
}

// Nothing has been read before the flush, so it has to drop input that is still waiting as well.
TEST_F(hp_test, FlushDropsHitsHeldKeysAndTypedCharacters) {
  hp.press(tkey::escape);
  hp.hold(tkey::w, true);
  hp.type_text("AB");
  hp.flush_keys();
  EXPECT_EQ(hp.key_hits(tkey::escape), 0);
  EXPECT_FALSE(hp.key_down(tkey::escape));
  EXPECT_FALSE(hp.key_down(tkey::w));
  EXPECT_EQ(hp.next_char(), 0);
}

TEST_F(hp_test, TypedCharactersComeOutInOrder) {
  hp.type_text("Zo");
  hp.type_char(8);
  hp.type_char(127);
  // The control codes 8 and 127, backspace and delete, come through unfiltered. A 0 means the
  // queue is empty, and asking again still gives 0.
  const int want[] = {'Z', 'o', 8, 127, 0, 0};
  for (int c : want) EXPECT_EQ(hp.next_char(), c);
}

TEST_F(hp_test, MouseIsScriptedAndReadOncePerFrame) {
  // This read makes the frame take its input before the mouse is moved, which is why the new
  // position stays unseen until the poll.
  EXPECT_FALSE(hp.mouse_down());
  hp.set_mouse(320, 240);
  hp.set_mouse_down(true);
  EXPECT_FALSE(hp.mouse_down());  // this frame has read its input
  EXPECT_EQ(hp.mouse_x(), 0);
  hp.poll_input();
  EXPECT_EQ(hp.mouse_x(), 320);
  EXPECT_EQ(hp.mouse_y(), 240);
  EXPECT_TRUE(hp.mouse_down());
}

// ---- application, display and dialogs ----

TEST_F(hp_test, EndProcessThrowsWithTheStatus) {
  try {
    // The headless platform throws instead of ending the process, so the test run survives and the
    // status can be checked. It is also kept on the platform for callers that catch the exception
    // elsewhere.
    hp.end_process(3);
    FAIL() << "end_process returned";
  } catch (const tprocess_end& e) {
    EXPECT_EQ(e.status, 3);
  }
  EXPECT_TRUE(hp.ended());
  EXPECT_EQ(hp.end_status(), 3);
}

TEST_F(hp_test, QuitRequestIsReadOnce) {
  EXPECT_FALSE(hp.take_quit_request());
  hp.request_quit();
  EXPECT_TRUE(hp.take_quit_request());
  EXPECT_FALSE(hp.take_quit_request());
}

TEST_F(hp_test, DisplaysAreRecorded) {
  hp.set_title("Zimbozar");
  hp.open_display(1024, 768, false);
  EXPECT_TRUE(hp.pointer_shown());
  hp.close_display();
  hp.open_display(640, 480, true);
  // The last argument of the opening call is fullscreen, which hides the pointer; a window shows
  // it. A later call can still override either.
  EXPECT_FALSE(hp.pointer_shown());
  hp.show_pointer(true);
  EXPECT_TRUE(hp.pointer_shown());
  EXPECT_EQ(hp.title(), "Zimbozar");
  EXPECT_TRUE(hp.display_open());
  // These counters run over the whole life of the platform: two openings less one closing leave
  // the one display that is open.
  EXPECT_EQ(hp.display_open_count(), 2);
  EXPECT_EQ(hp.display_close_count(), 1);
  ASSERT_EQ(hp.displays_opened().size(), 2u);
  EXPECT_EQ(hp.displays_opened()[1].width, 640);
  EXPECT_TRUE(hp.display().fullscreen);
}

TEST_F(hp_test, DialogsTakeQueuedAnswersThenTheSafeOnes) {
  hp.queue_proceed(1);
  hp.queue_proceed(-1);
  hp.queue_confirm(true);
  hp.notify("hello");
  EXPECT_EQ(hp.proceed("Play Fullscreen?"), 1);
  EXPECT_EQ(hp.proceed("again"), -1);
  // With its queue empty a proceed dialog answers 0 and a confirm dialog answers no, so an
  // unscripted question never blocks the test.
  EXPECT_EQ(hp.proceed("no more answers"), 0);
  EXPECT_TRUE(hp.confirm("Visit?"));
  EXPECT_FALSE(hp.confirm("Visit again?"));
  hp.open_url("https://example.org");
  // One notice, three proceed questions and two confirmations make six. The opened address is not
  // a dialog and goes to its own list.
  ASSERT_EQ(hp.dialogs().size(), 6u);
  EXPECT_EQ(hp.dialogs()[0].kind, tdialog_kind::notify);
  EXPECT_EQ(hp.dialogs()[1].text, "Play Fullscreen?");
  EXPECT_EQ(hp.dialogs()[4].kind, tdialog_kind::confirm);
  // A confirmation's yes is stored as 1, in the same number field that the other questions use.
  EXPECT_EQ(hp.dialogs()[4].answer, 1);
  EXPECT_EQ(hp.urls_opened(), std::vector<std::string>{"https://example.org"});
}

// ---- images, sounds and text ----

TEST_F(hp_folder_test, ImagesTakeTheirSizeFromThePngHeader) {
  write_bytes("pic.png", png_header_bytes(205, 275));
  write_bytes("bad.png", "not a picture at all, not at all");
  // Twenty bytes end just after the width: 8 of signature, 4 of chunk length, 4 of chunk type and
  // 4 of width. The height is missing, so the file must be refused.
  write_bytes("short.png", png_header_bytes(1, 1).substr(0, 20));
  write_bytes("zero.png", png_header_bytes(0, 5));
  image_ref img = hp.load_image("pic.png");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->path, "pic.png");
  EXPECT_EQ(img->width, 205);
  EXPECT_EQ(img->height, 275);
  EXPECT_FALSE(img->centred);
  for (const char* p : {"missing.png", "bad.png", "short.png", "zero.png"}) EXPECT_FALSE(hp.load_image(p)) << p;
}

TEST_F(hp_folder_test, SoundsLoadFromExistingSoundFilesOnly) {
  write_bytes("a.wav", wav_header_bytes());
  // The length is given because the text holds a zero byte, which would otherwise end it after
  // four characters.
  write_bytes("m.ogg", std::string("OggS\0\2", 6));
  write_bytes("junk.wav", "junk");
  EXPECT_TRUE(hp.load_sound("a.wav"));
  EXPECT_TRUE(hp.load_sound("m.ogg"));
  EXPECT_FALSE(hp.load_sound("junk.wav"));
  EXPECT_FALSE(hp.load_sound("missing.wav"));
  // Without audio even a sound file that loaded before is refused, and no channel is handed out.
  hp.set_audio_available(false);
  EXPECT_FALSE(hp.load_sound("a.wav"));
  EXPECT_EQ(hp.allocate_channel(), no_channel);
}

TEST_F(hp_folder_test, PlaySoundIsRecordedWithItsVolume) {
  write_bytes("hit.wav", wav_header_bytes());
  write_bytes("ban.wav", wav_header_bytes());
  sound_ref hit = hp.load_sound("hit.wav");
  sound_ref ban = hp.load_sound("ban.wav");
  play_sound(hit, 0.6);
  play_sound(ban, 1.0);
  play_sound(nullptr, 1.0);  // silence, nothing recorded
  play_sound(hit, 0.3);
  auto played = hp.played_sounds();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].path, "hit.wav");
  EXPECT_DOUBLE_EQ(played[0].volume, 0.6);
  EXPECT_EQ(played[1].path, "ban.wav");
  auto hits = hp.played_sounds("hit.wav");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_DOUBLE_EQ(hits[1].volume, 0.3);
  // Each play took its own channel: cue, volume, resume.
  EXPECT_EQ(hp.audio_events().size(), 9u);
  // No time was slept away, so all three sounds are still playing, the two plays of the same file
  // on channels of their own.
  EXPECT_EQ(hp.channels_playing(), 3);
}

TEST_F(hp_folder_test, ChannelsPlayForTheSoundsDuration) {
  write_bytes("music.ogg", std::string("OggS", 4));
  // The file is only a four-byte marker with no music to take a length from, so the test sets 3000
  // ms itself.
  hp.set_sound_duration("music.ogg", 3000);
  sound_ref music = hp.load_sound("music.ogg");
  channel_id ch = hp.allocate_channel();
  ASSERT_NE(ch, no_channel);
  EXPECT_FALSE(hp.channel_playing(ch));  // nothing cued yet
  hp.cue_sound(music, ch);
  EXPECT_TRUE(hp.channel_playing(ch));  // cued paused counts as playing
  EXPECT_TRUE(hp.channel_paused(ch));
  // Ten seconds would outlast the three-second sound if its time ran from the cue; it runs from
  // the resume.
  hp.sleep_ms(10000);  // paused: time does not run out
  hp.set_channel_volume(ch, 0.5);
  hp.resume_channel(ch);
  EXPECT_FALSE(hp.channel_paused(ch));
  hp.sleep_ms(2999);
  EXPECT_TRUE(hp.channel_playing(ch));
  // 2999 and 2 ms make 3001, just past the end.
  hp.sleep_ms(2);
  EXPECT_FALSE(hp.channel_playing(ch));
  // Cued again, as a game keeps its music going.
  hp.cue_sound(music, ch);
  hp.resume_channel(ch);
  EXPECT_TRUE(hp.channel_playing(ch));
  EXPECT_EQ(hp.channel_volume(ch), 0.5);  // the volume stays with the channel
  EXPECT_EQ(hp.channel_sound(ch), "music.ogg");
  hp.stop_channel(ch);
  EXPECT_FALSE(hp.channel_playing(ch));
  // Both cues count as plays, although they used the same channel.
  EXPECT_EQ(hp.played_sounds("music.ogg").size(), 2u);
  EXPECT_EQ(hp.audio_events().back().kind, taudio_event_kind::stop);
}

TEST_F(hp_test, ChannelCallsIgnoreNoChannelAndNullSounds) {
  hp.cue_sound(nullptr, 0);
  hp.set_channel_volume(no_channel, 1);
  hp.resume_channel(no_channel);
  // This id was never handed out; stopping it must neither fail nor leave an event.
  hp.stop_channel(12345);
  EXPECT_FALSE(hp.channel_playing(no_channel));
  EXPECT_TRUE(hp.audio_events().empty());
}

TEST_F(hp_folder_test, FinishedChannelsAreForgottenSoLongRunsStaySmall) {
  write_bytes("shot.wav", wav_header_bytes());
  sound_ref shot = hp.load_sound("shot.wav");
  for (int i = 0; i < 5000; ++i) {
    play_sound(shot, 1);
    hp.sleep_ms(100);  // each lasts 1000 ms, so about ten play at once
  }
  // Sounds of 1000 ms started every 100 ms overlap about ten deep; the limit of 11 leaves room for
  // one at its very end. The allocation count below still covers all 5000.
  EXPECT_LE(hp.channels_playing(), 11);
  EXPECT_EQ(hp.channels_allocated(), 5000);
}

TEST_F(hp_folder_test, TextIsMeasuredWithTheFont) {
  std::string font = test_font_path();
  ASSERT_FALSE(font.empty()) << "no TrueType font on this machine";
  EXPECT_EQ(hp.text_width("PLAY"), 0);  // no font yet
  EXPECT_FALSE(hp.load_font("missing.ttf", 128));
  // The failed load leaves the platform without a font, so texts still measure 0.
  EXPECT_EQ(hp.text_height("PLAY"), 0);
  ASSERT_TRUE(hp.load_font(font, 128));
  EXPECT_TRUE(hp.font_loaded());
  double w = hp.text_width("PLAY");
  EXPECT_GT(w, 128);
  // A text's width is the plain sum of its characters' advances, with nothing added or taken away
  // where the two words meet.
  EXPECT_DOUBLE_EQ(hp.text_width("PLAYPLAY"), 2 * w);
  EXPECT_GT(hp.text_height("PLAY"), 100);
  hp.draw_text("PLAY", 10, 20);
  EXPECT_DOUBLE_EQ(hp.current_frame().calls.back().w, w);
}

}  // namespace

namespace {

// A replay's input replaces the player's for the rest of the frame only:
// its keys held and none pressed, its pointer and button; the next frame
// reads the player's live input again, which the replaced frame kept.
TEST_F(hp_test, AReplacedFrameInputLastsUntilTheNextFrame) {
  hp.set_mouse(10, 20);
  hp.press(tkey::p);
  // Held by the player throughout: hidden while the replacement is in force, and down again after
  // the flip.
  hp.hold(tkey::a, true);
  tkey_set held;
  // The set is indexed by the key's number, so each key has to be cast before it is added.
  held.set(static_cast<size_t>(tkey::d));
  held.set(static_cast<size_t>(tkey::escape));
  hp.replace_frame_input(held, 300, 400, true);
  EXPECT_TRUE(hp.key_down(tkey::d));
  EXPECT_TRUE(hp.key_down(tkey::escape));
  EXPECT_FALSE(hp.key_down(tkey::a));
  // The player's own press of this key must not leak into the replay; replaced keys are held
  // without counting as pressed.
  EXPECT_EQ(hp.key_hits(tkey::p), 0);
  EXPECT_EQ(hp.mouse_x(), 300);
  EXPECT_EQ(hp.mouse_y(), 400);
  EXPECT_TRUE(hp.mouse_down());

  hp.flip(false);
  EXPECT_TRUE(hp.key_down(tkey::a));
  EXPECT_FALSE(hp.key_down(tkey::d));
  EXPECT_EQ(hp.mouse_x(), 10);
  EXPECT_EQ(hp.mouse_y(), 20);
  EXPECT_FALSE(hp.mouse_down());
}

// A controller held while a replay plays neither fires nor aims in its place.
TEST_F(hp_test, AReplacedFrameInputLeavesOutAControllersFireAndAim) {
  tpad_state pad;
  pad.set(tpad_axis::right_trigger, 1.0);
  pad.set(tpad_axis::right_x, 1.0);
  hp.set_pad(pad);
  hp.poll_input();
  // Both must hold first, or finding them off after the replacement would prove nothing. The
  // trigger acts as the button, and the right stick takes the aim.
  ASSERT_TRUE(hp.mouse_down());
  ASSERT_TRUE(hp.controller_aims());
  hp.replace_frame_input(tkey_set{}, 300, 400, false);
  EXPECT_FALSE(hp.mouse_down());
  EXPECT_FALSE(hp.controller_aims());
  EXPECT_EQ(hp.mouse_x(), 300);
}

}  // namespace
