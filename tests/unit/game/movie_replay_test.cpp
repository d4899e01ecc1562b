// Playing the movie back: each frame's scene set from its record, the
// tutorial loop that shows every record but the last, what it draws and
// what ends it, and the overlay of the recorded pointer and keys.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/movie_file.h"
#include "support/game_world_fixture.h"
#include "support/movie_builder.h"

namespace {

// ---- one frame set from its record ----

class movie_apply_test : public world_test {
 protected:
  // A recorded frame is put into balls that already exist, so the monkey and a rope of ten balls
  // have to be there before apply is called.
  void SetUp() override {
    world_test::SetUp();
    make_world_parts(*world);
    world->rope->build(0, 0, 90, 0, 5, 10, world->media.img_ball, world->media.img_rect);
  }
  // Plays one record into the scene. The file gets frame + 1 copies of it, so that the index asked
  // for exists, and world->frame has to be set before apply_movie_frame, which reads it.
  void apply(const tmovie_frame& f, int frame = 0) {
    tmovie_bytes m;
    for (int i = 0; i <= frame; ++i) m.frame(f);
    m.write("apply.zbm");
    load_movie_file(*world, "apply.zbm");
    world->frame = frame;
    world->apply_movie_frame();
  }
  // As a member with an initialiser it is made before SetUp runs and lives until the test object
  // is destroyed.
  std::unique_ptr<tscoped_temp_dir> dir = std::make_unique<tscoped_temp_dir>(false);
};

TEST_F(movie_apply_test, the_scene_takes_every_recorded_value) {
  tmovie_frame f = simple_movie_frame(300, 200);
  f.energy = 123.9f;
  f.hook_state = 1;
  f.hook_x = 7.25f;
  f.hook_y = -9.5f;
  f.water = 4321.5f;
  // The hand is stored as an id that is two more than the index: 17 - 2 = 15.
  f.hand = 17;  // the ball at 15
  apply(f);
  tworld& w = *world;
  // The reader truncates the energy, so 123.9 is already 123 when the scene takes it.
  EXPECT_EQ(w.monkey->energy, 123.0f);
  ASSERT_EQ(w.visible_mainballs.size(), 1u);
  EXPECT_EQ(w.visible_mainballs[0]->x, 400.0);
  EXPECT_EQ(w.visible_mainballs[0]->radius, 50.0);
  EXPECT_EQ(w.visible_mainballs[0]->image, w.media.img_mainball);
  ASSERT_EQ(w.visible_bananas.size(), 1u);
  EXPECT_EQ(w.visible_bananas[0]->state, 2);
  EXPECT_EQ(w.visible_bananas[0]->name, "banana");
  EXPECT_EQ(w.visible_bananas[0]->radius, 25.0);
  for (size_t k = 0; k < w.monkey->balls.size(); ++k) {
    EXPECT_EQ(w.monkey->balls[k]->x, f.monkey[k].x);
    EXPECT_EQ(w.monkey->balls[k]->y, f.monkey[k].y);
  }
  EXPECT_EQ(w.rope->attached, 1);
  EXPECT_EQ(w.rope->balls[9]->y, f.rope[9].y);
  EXPECT_EQ(w.rope_hand, w.monkey->balls[15]);
  // The grip has exactly one link, from the hand to the rope's last ball, so the link that was
  // there before must not pile up with the new one.
  ASSERT_EQ(w.rope_grip->links.size(), 1u);
  EXPECT_EQ(w.rope_grip->links[0]->ball_a, w.rope_hand);
  EXPECT_EQ(w.rope_grip->links[0]->ball_b, w.rope->balls[9]);
  EXPECT_EQ(w.rope_grip->links[0]->rest_length, 20.0);
  EXPECT_EQ(w.hook->state, 1);
  EXPECT_EQ(w.hook->x, 7.25);
  // The hook's line ends at the same hand, so it has to be set after the hand is known.
  EXPECT_EQ(w.hook_line->ball_a, w.hook);
  EXPECT_EQ(w.hook_line->ball_b, w.rope_hand);
  EXPECT_EQ(w.water_y, 4321.5);
}

TEST_F(movie_apply_test, samples_beyond_the_bodies_balls_are_left_out) {
  // The surplus must be dropped and not written past the end of the balls; ball 16, the last one,
  // still gets its own sample.
  tmovie_frame f = simple_movie_frame(300, 200, 25);        // 25 monkey samples for 17 balls
  for (int i = 0; i < 5; ++i) f.rope.push_back({1, 2, 0});  // 15 rope samples for 10 balls
  apply(f);
  EXPECT_EQ(world->monkey->balls.size(), 17u);
  EXPECT_EQ(world->monkey->balls[16]->x, f.monkey[16].x);
  EXPECT_EQ(world->rope->balls.size(), 10u);
  EXPECT_EQ(world->rope->balls[9]->x, f.rope[9].x);
}

TEST_F(movie_apply_test, fewer_samples_move_only_the_first_balls) {
  // Read before the record is applied: three samples reach balls 0 to 2 and ball 16 must stay
  // where it was.
  const double last_y = world->monkey->balls[16]->y;
  tmovie_frame f = simple_movie_frame(300, 200, 3);
  apply(f);
  EXPECT_EQ(world->monkey->balls[2]->x, f.monkey[2].x);
  EXPECT_EQ(world->monkey->balls[16]->y, last_y);
}

// Ids 2 to 18 name the 17 balls. Outside that range an existing hand stays, and without one ball
// 16 becomes the hand.
TEST_F(movie_apply_test, a_hand_outside_the_monkey_keeps_the_hand_there_was) {
  struct tcase {
    int hand;
    bool had_hand;
    size_t expected;  // index of the hand ball afterwards
  };
  // The edges on both sides are covered: 2 gives index 0 and 18 gives 16, while 1 and 19 are just
  // outside. The smallest integer cannot have 2 subtracted without overflow, so the range has to
  // be checked on the id itself.
  const tcase cases[] = {
      {18, false, 16},
      {2, false, 0},
      {1, false, 16},
      {19, false, 16},
      {-7, false, 16},
      {1000, true, 15},
      {std::numeric_limits<int32_t>::min(), true, 15},
  };
  for (const tcase& c : cases) {
    // Set anew for each case, because the previous apply left a hand behind.
    world->rope_hand = c.had_hand ? world->monkey->balls[15] : nullptr;
    tmovie_frame f = simple_movie_frame();
    f.hand = c.hand;
    apply(f);
    ASSERT_TRUE(world->rope_hand) << c.hand;
    EXPECT_EQ(world->rope_hand, world->monkey->balls[c.expected]) << c.hand;
    EXPECT_EQ(world->hook_line->ball_b, world->rope_hand);
  }
}

TEST_F(movie_apply_test, wild_states_and_numbers_are_taken_without_harm) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  tmovie_frame f = simple_movie_frame();
  // The third value becomes the banana's state by the rule used for the energy: NaN gives 0, and
  // values too large for an int give its nearest end.
  f.bananas = {{1, 2, nan}, {3, 4, 3e38f}, {5, 6, -3e38f}};
  f.hook_state = 7;
  f.monkey[0] = {nan, std::numeric_limits<float>::infinity(), 0};
  apply(f);
  ASSERT_EQ(world->visible_bananas.size(), 3u);
  EXPECT_EQ(world->visible_bananas[0]->state, 0);
  EXPECT_EQ(world->visible_bananas[1]->state, std::numeric_limits<int>::max());
  EXPECT_EQ(world->visible_bananas[2]->state, std::numeric_limits<int>::min());
  // An unknown hook state is stored as it came, not replaced.
  EXPECT_EQ(world->hook->state, 7);
  EXPECT_TRUE(std::isnan(world->monkey->balls[0]->x));
}

// ---- the tutorial loop ----

class tutorial_test : public game_folder_test {
 protected:
  void SetUp() override {
    game_folder_test::SetUp();
    hp.set_frame_limit(30000);
    // Tests look back at frames already presented, so all of them are kept and not just the
    // current one.
    hp.keep_all_frames(true);
  }
  // Puts the movie where the game looks for it and plays it to the end; the call returns when the
  // loop is over, so the tests examine the frames afterwards.
  void show(const tmovie_bytes& m) {
    m.write(movie_file_path);
    world->play_tutorial();
  }
  // A new world for the next case, in the same folder and on the same
  // platform; returns the frames presented so far.
  int64_t next_case() {
    // The platform outlives the world: a key still held, or a hook that presses one, would end the
    // next movie early.
    for (tkey k : {tkey::escape, tkey::space, tkey::enter}) hp.release(k);
    hp.on_frame = nullptr;
    world = std::make_unique<tworld>();
    give_test_media(*world);
    // The platform's counter runs on across cases, so callers compare differences and not totals.
    return hp.frames_presented();
  }
};

TEST_F(tutorial_test, n_records_show_n_minus_1_frames) {
  for (int n : {2, 3, 10}) {
    const int64_t before = next_case();
    show(simple_movie(n));
    EXPECT_EQ(world->movie_last_frame, n - 2);
    // Two records show one frame and ten show nine: the frames run from 0 to movie_last_frame,
    // which is n - 2.
    EXPECT_EQ(hp.frames_presented() - before, n - 1) << n << " records";
    EXPECT_EQ(world->state, state_finished);
  }
}

TEST_F(tutorial_test, a_missing_or_empty_movie_ends_at_once) {
  // No movie has been written yet, so this first call covers the missing file and the one below
  // the empty file.
  world->play_tutorial();
  EXPECT_EQ(hp.frames_presented(), 0);
  tmovie_bytes empty;
  show(empty);
  EXPECT_EQ(hp.frames_presented(), 0);
  EXPECT_TRUE(hp.dialogs().empty());
}

TEST_F(tutorial_test, esc_space_or_enter_held_ends_the_frame_it_is_seen_in) {
  for (tkey key : {tkey::escape, tkey::space, tkey::enter}) {
    const int64_t before = next_case();
    // The start count is captured by value, so the key goes down at the same point of each case's
    // own movie.
    hp.on_frame = [key, before](theadless_platform& p, int64_t frame) {
      if (frame == before + 2) p.hold(key, true);
    };
    show(simple_movie(50));
    // The frame that sees the key is still presented and then the loop ends, so four frames appear
    // and not the 49 that 50 records would give.
    EXPECT_EQ(hp.frames_presented() - before, 4);
  }
  // Releases the last key and drops the hook before the test ends.
  next_case();
}

TEST_F(tutorial_test, the_overlay_shows_the_input_of_the_record_after_the_scene) {
  tmovie_bytes m;
  for (int i = 0; i < 4; ++i) {
    tmovie_frame f = simple_movie_frame();
    f.keys = 1 << i;  // W, A, S, D in turn
    f.pointer_x = 100 * i;
    m.frame(f);
  }
  show(m);
  const auto& frames = hp.all_frames();
  ASSERT_EQ(frames.size(), 3u);
  // While the scene shows record i, the overlay shows record i + 1. The first frame therefore
  // lights A with the pointer at 100, and the W of record 0 does not appear.
  const char* lit[] = {"a", "s", "d"};
  for (size_t i = 0; i < frames.size(); ++i) {
    for (const auto* c : frames[i].of_kind(tdraw_kind::image)) {
      if (c->image_path == lit[i]) {
        EXPECT_EQ(c->alpha, 1.0);
      }
      if (c->image_path == "mouse") {
        EXPECT_EQ(c->x, 100.0 * (i + 1));
      }
    }
  }
}

TEST_F(tutorial_test, eaten_bananas_are_not_drawn) {
  tmovie_frame f = simple_movie_frame(500, 400);
  f.bananas = {{300, 100, 1}, {700, 200, 2}, {900, 300, 0}, {1100, 250, 1}};
  tmovie_bytes m;
  m.frame(f);
  // The last record is not shown as a scene, so two equal records are needed to get one frame.
  m.frame(f);
  show(m);
  ASSERT_EQ(hp.all_frames().size(), 1u);
  std::vector<const tdraw_call*> bananas;
  for (const auto* c : hp.all_frames()[0].of_kind(tdraw_kind::image))
    if (c->image_path == "banana") bananas.push_back(c);
  // Of the states 0, 1 and 2 only the last is drawn, which leaves the banana at 700.
  ASSERT_EQ(bananas.size(), 1u);
  // The camera is on the monkey's centre (x 508 for balls 500 to 516).
  EXPECT_DOUBLE_EQ(bananas[0]->x, 1024 / 2 + (700 - 508));
}

TEST_F(tutorial_test, a_rope_that_is_not_attached_is_placed_but_not_drawn) {
  tmovie_frame f = simple_movie_frame();
  f.attached = 0;
  tmovie_bytes m;
  m.frame(f);
  m.frame(f);
  show(m);
  // The rope is recognised by its grey, 160 in all three channels, so no call of that colour may
  // occur in the frame.
  int grey = 0;
  for (const auto& c : hp.all_frames()[0].calls)
    if (c.r == 160 && c.g == 160 && c.b == 160) ++grey;
  EXPECT_EQ(grey, 0);
  // The balls still take their recorded places, so the rope is right as soon as a later record
  // attaches it.
  EXPECT_EQ(world->rope->balls[9]->y, f.rope[9].y);
}

TEST_F(tutorial_test, the_banana_bar_shows_the_recorded_energy_truncated) {
  tmovie_frame f = simple_movie_frame();
  f.energy = 350.9f;
  tmovie_bytes m;
  m.frame(f);
  m.frame(f);
  show(m);
  // The bar is found by its colour; if several rectangles share it, the last one drawn counts.
  const tdraw_call* upper = nullptr;
  for (const auto* c : hp.all_frames()[0].of_kind(tdraw_kind::rect))
    if (c->r == 255 && c->g == 241 && c->b == 134) upper = c;
  ASSERT_TRUE(upper);
  // 700 is a full bar of 1024 - 600 = 424 units, so 350 gives 212. The untruncated 350.9 would
  // give about 212.5.
  EXPECT_DOUBLE_EQ(upper->w, 350.0 / 700.0 * (1024 - 600));
}

TEST_F(tutorial_test, hostile_movies_play_without_harm) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  tmovie_frame wild = simple_movie_frame();
  for (auto* group : {&wild.mainballs, &wild.bananas, &wild.monkey, &wild.rope})
    for (auto& s : *group) s = {nan, inf, -inf};
  wild.water = nan;
  wild.energy = -inf;
  wild.hand = 99;
  wild.hook_state = -3;
  // -1 has every bit set, so all five inputs count as held.
  wild.keys = -1;
  wild.pointer_x = std::numeric_limits<int32_t>::max();
  wild.pointer_y = std::numeric_limits<int32_t>::min();
  tmovie_bytes m;
  for (int i = 0; i < 5; ++i) m.frame(wild);
  m.bytes += std::string("\x7f\xff\xff\xff", 4);  // and a count of 2^31 - 1 to end it
  show(m);
  // The five whole records are kept and the broken count after them ends the reading, so four
  // frames are shown.
  EXPECT_EQ(hp.frames_presented(), 4);
  EXPECT_EQ(world->state, state_finished);
}

// ---- the overlay of the recorded input ----

class input_overlay_test : public world_test {
 protected:
  void SetUp() override {
    world_test::SetUp();
    // No file is read here: a test writes the keys and the pointer straight into the movie arrays.
    world->movie = std::make_unique<tmovie_frames>();
  }
  // Finds the first image call of that name in the current frame. Null means it was not drawn,
  // which some tests expect.
  const tdraw_call* drawn(const std::string& image) {
    for (const auto* c : hp.current_frame().of_kind(tdraw_kind::image))
      if (c->image_path == image) return c;
    return nullptr;
  }
  // Draws the overlay on a frame of its own.
  void overlay() {
    // Presenting first closes the frame before, so the calls searched afterwards come from this
    // overlay alone.
    hp.present_paced();
    world->draw_input_overlay();
  }
};

TEST_F(input_overlay_test, all_keys_lit_at_31_and_none_at_0) {
  struct tcase {
    int keys;
    double click, d, s, a, w;
  };
  // The bits are 16 for the button, 8 for D, 4 for S, 2 for A and 1 for W. So 9 lights D and W,
  // and 6 lights S and A; an unlit icon has alpha 0.3.
  const tcase cases[] = {{31, 1, 1, 1, 1, 1},
                         {0, 0.3, 0.3, 0.3, 0.3, 0.3},
                         {16, 1, 0.3, 0.3, 0.3, 0.3},
                         {9, 0.3, 1, 0.3, 0.3, 1},
                         {6, 0.3, 0.3, 1, 1, 0.3}};
  for (const tcase& c : cases) {
    world->frame = 3;
    world->movie->keys[3] = c.keys;
    overlay();
    const double want[] = {c.click, c.d, c.s, c.a, c.w};
    const char* names[] = {"click", "d", "s", "a", "w"};
    for (int i = 0; i < 5; ++i) {
      const tdraw_call* call = drawn(names[i]);
      ASSERT_TRUE(call) << names[i];
      EXPECT_DOUBLE_EQ(call->alpha, want[i]) << "keys " << c.keys << " icon " << names[i];
    }
  }
}

TEST_F(input_overlay_test, pointer_and_icons_are_placed_by_the_screen_width) {
  // Two layouts meet here: the pointer is scaled from a width of 1024, the icons from 800. At 640
  // the pointer's x is 512 * 640 / 1024 = 320 and the click icon's 250 * 640 / 800 = 200. Heights
  // use the width's factor too, so proportions are kept.
  for (int width : {1024, 800, 640}) {
    world->screen_width = width;
    world->frame = 0;
    world->movie->keys[0] = 0;
    world->movie->pointer[0] = std::make_shared<txyr>();
    world->movie->pointer[0]->x = 512;
    world->movie->pointer[0]->y = 300.75;  // truncated before scaling
    overlay();
    const tdraw_call* mouse = drawn("mouse");
    ASSERT_TRUE(mouse);
    EXPECT_DOUBLE_EQ(mouse->x, 512.0 * width / 1024);
    EXPECT_DOUBLE_EQ(mouse->y, 300.0 * width / 1024);
    EXPECT_DOUBLE_EQ(mouse->scale_x, 0.2 * width / 800);
    EXPECT_EQ(mouse->r, 255);
    EXPECT_EQ(mouse->g, 0);
    const tdraw_call* click = drawn("click");
    ASSERT_TRUE(click);
    EXPECT_DOUBLE_EQ(click->x, 250.0 * width / 800);
    EXPECT_DOUBLE_EQ(click->y, 550.0 * width / 800);
    EXPECT_DOUBLE_EQ(click->scale_y, 0.7 * width / 800);
    const tdraw_call* d = drawn("d");
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->x, 300.0 * width / 800);
    EXPECT_DOUBLE_EQ(d->y, 500.0 * width / 800);
    // The overlay must put alpha and scale back to 1, or whatever is drawn next would come out
    // faint and shrunk.
    EXPECT_EQ(hp.alpha(), 1.0);
    EXPECT_EQ(hp.scale_x(), 1.0);
    EXPECT_EQ(hp.scale_y(), 1.0);
  }
}

// A key icon shows the key bound to its action: its picture while the
// layout calls that key by the picture's letter, else the blank key with the
// key's name on its face, dark, lit or not as the picture would be.
TEST_F(input_overlay_test, key_icons_show_the_bound_keys) {
  // The names on the blank keys are drawn as text and measured below, so a font has to be loaded.
  ASSERT_TRUE(hp.load_font((find_media_parent() / "media" / "zekton__.ttf").string(), 128));
  constexpr tkey_place i = 12, right_shift = 229;
  struct tcase {
    const char* what;
    taction action;
    tkey_place place;
    std::string layout_name;  // of the place, when not the US one
    const char* picture;      // the picture the action has by default
    int x, y;                 // where it stands on the 800 unit layout
    std::string shown;        // the name on the blank key, empty for the picture
  };
  // The layout's name is shown in capitals, so the lower-case q is expected as Q.
  const tcase cases[] = {
      {"the default key", taction::shorten, key_place::w, "", "w", 250, 450, ""},
      {"another letter", taction::shorten, i, "", "w", 250, 450, "I"},
      {"AZERTY: the default place is Z", taction::shorten, key_place::w, "Z", "w", 250, 450, "Z"},
      {"AZERTY: the default place is Q", taction::swing_left, key_place::a, "q", "a", 200, 500, "Q"},
      {"a long name", taction::swing_right, right_shift, "", "d", 300, 500, "RIGHT SHIFT"},
  };
  for (int width : {1024, 640}) {
    world->screen_width = width;
    for (const tcase& c : cases) {
      tkey_bindings b;
      b.bind(c.action, c.place);
      hp.set_key_bindings(b);
      hp.set_key_name(c.place, c.layout_name);
      world->frame = 0;
      // The recorded bits stand for the actions and not for the keys now bound to them, so shorten
      // lights up even when it is bound to I.
      world->movie->keys[0] = movie_key_w | movie_key_a;  // W and A lit, S and D not
      overlay();
      // The name is taken back as soon as the overlay is drawn, so the next case and the second
      // width start from the usual layout.
      hp.set_key_name(c.place, "");
      const double x = double(c.x) * width / 800, y = double(c.y) * width / 800;
      const double alpha = (c.action == taction::shorten || c.action == taction::swing_left) ? 1.0 : 0.3;
      const tdraw_call* picture = drawn(c.picture);
      const tdraw_call* key = drawn("key");
      const auto texts = hp.current_frame().of_kind(tdraw_kind::text);
      // With the picture shown, neither the blank key nor a text may be drawn, and the checks on
      // the face do not apply.
      if (c.shown.empty()) {
        EXPECT_TRUE(picture) << c.what;
        EXPECT_FALSE(key) << c.what;
        EXPECT_TRUE(texts.empty()) << c.what;
        continue;
      }
      EXPECT_FALSE(picture) << c.what;
      ASSERT_TRUE(key) << c.what;
      EXPECT_DOUBLE_EQ(key->x, x) << c.what;
      EXPECT_DOUBLE_EQ(key->y, y) << c.what;
      EXPECT_DOUBLE_EQ(key->alpha, alpha) << c.what;
      // One line a word, each centred across the key, all of them on its
      // face: within the 64 pixel picture at the icon's scale.
      const double icon_scale = 0.7 * width / 800;
      // The lines are joined with spaces in drawing order, so RIGHT above SHIFT must give back the
      // full name.
      std::string words;
      for (const tdraw_call* line : texts) {
        words += (words.empty() ? "" : " ") + line->text;
        // Lit, the key's own dark letters; up, a light name that still
        // reads on the faint key.
        const bool lit = alpha == 1.0;
        EXPECT_DOUBLE_EQ(line->alpha, lit ? 1.0 : 0.8) << c.what;
        EXPECT_EQ(std::vector<int>({line->r, line->g, line->b}),
                  lit ? std::vector<int>({43, 48, 56}) : std::vector<int>({210, 210, 210}))
            << c.what;
        EXPECT_NEAR(line->x + line->w * line->scale_x / 2, x, 1e-9) << c.what;
        // At a width of 640 the icon scale is 0.7 * 0.8 = 0.56, which leaves 26.88 units for a
        // line and 17.92 above and below the key's centre.
        EXPECT_LE(line->w * line->scale_x, 48 * icon_scale) << c.what;
        EXPECT_GT(line->y, y - 32 * icon_scale) << c.what;
        EXPECT_LT(line->y + line->h * line->scale_y, y + 32 * icon_scale) << c.what;
      }
      EXPECT_EQ(words, c.shown) << c.what;
      // One text call per word: a name with one space needs two lines.
      EXPECT_EQ(texts.size(), 1 + std::count(c.shown.begin(), c.shown.end(), ' ')) << c.what;
      // The pictures after it are drawn white again.
      bool after_key = false;
      for (const tdraw_call& call : hp.current_frame().calls) {
        // The key's call is recognised by its address, which works because drawn returns a pointer
        // into this same list of calls. From there on the flag stays set.
        after_key = after_key || &call == key;
        if (after_key && call.kind == tdraw_kind::image && &call != key) {
          EXPECT_EQ(std::vector<int>({call.r, call.g, call.b}), std::vector<int>({255, 255, 255})) << c.what;
        }
      }
    }
  }
  EXPECT_EQ(hp.alpha(), 1.0);
  EXPECT_EQ(hp.scale_x(), 1.0);
}

TEST_F(input_overlay_test, without_a_movie_no_pointer_shows_and_every_icon_is_unlit) {
  // Without movie arrays there is nothing to look up for the frame, yet all five icons must still
  // be drawn.
  world->movie.reset();
  world->frame = 0;
  overlay();
  EXPECT_FALSE(drawn("mouse"));
  for (const char* name : {"click", "d", "s", "a", "w"}) {
    const tdraw_call* call = drawn(name);
    ASSERT_TRUE(call) << name;
    EXPECT_DOUBLE_EQ(call->alpha, 0.3) << name;
  }
}

}  // namespace
