// A new world: its fields before any loop has run.
#include "game/movie_file.h"
#include "support/game_world_fixture.h"

namespace {

class world_state_test : public headless_test {};

TEST_F(world_state_test, a_new_world_has_the_starting_values_and_no_parts) {
  hp.set_now_us(123456789);
  tworld w;
  EXPECT_EQ(w.block_sound_cooldown, 60);
  EXPECT_EQ(w.flip_sync, 1);
  EXPECT_EQ(w.time_scale, 1.0f);
  EXPECT_FALSE(w.movie_out.is_open());
  EXPECT_EQ(w.frame_clock, 123456);
  EXPECT_EQ(w.music_channel, no_channel);
  EXPECT_EQ(w.result, nullptr);
  EXPECT_EQ(w.state, 1);
  EXPECT_EQ(w.name_cursor, 1);
  EXPECT_EQ(w.player_name, "");
  EXPECT_EQ(w.water_y, 10000.0);
  EXPECT_EQ(w.button_released, 1);
  EXPECT_EQ(w.gravity, 0.19699999690055847);
  EXPECT_EQ(w.zoom, static_cast<double>(0.4f));
  EXPECT_EQ(w.time_step, 1.0);
  EXPECT_EQ(w.frame, 0);
  EXPECT_EQ(w.best_height, 0);
  EXPECT_EQ(w.difficulty, 0);
  for (float c : w.spark_colour) EXPECT_EQ(c, 0.0f);
  // No lists filled, no bodies, no hook, no cells.
  EXPECT_TRUE(w.labels.empty());
  EXPECT_TRUE(w.sparks.empty());
  EXPECT_TRUE(w.bodies.empty());
  EXPECT_EQ(w.monkey, nullptr);
  EXPECT_EQ(w.rope, nullptr);
  EXPECT_EQ(w.hook, nullptr);
  for (auto& column : w.cells)
    for (auto& cell : column) EXPECT_EQ(cell, nullptr);
}

// The movie's arrays are large: a world has them only once a movie is loaded,
// with a slot for each of the 10000 frames a movie can hold.
TEST_F(world_state_test, the_movie_arrays_exist_only_once_a_movie_is_loaded) {
  tscoped_temp_dir dir(false);
  tworld w;
  EXPECT_EQ(w.movie, nullptr);
  EXPECT_EQ(w.name_letters.size(), 40u);
  EXPECT_EQ(load_movie_file(w, "no-such-movie.zbm"), 0);
  ASSERT_NE(w.movie, nullptr);
  for (size_t n : {w.movie->pointer.size(), w.movie->keys.size(), w.movie->energy.size(), w.movie->water.size(),
                   w.movie->hook.size(), w.movie->hand.size(), w.movie->attached.size(), w.movie->mainballs.size(),
                   w.movie->monkey.size(), w.movie->rope.size(), w.movie->bananas.size()})
    EXPECT_EQ(n, 10000u);
  EXPECT_EQ(w.movie->keys[9999], 0);
  EXPECT_EQ(w.movie->pointer[0], nullptr);
}

TEST_F(world_state_test, a_recording_is_put_in_place_only_when_finished) {
  tscoped_temp_dir dir(false);
  std::filesystem::create_directory("media");
  { std::ofstream("media/moviefile.zbm") << "old movie"; }
  {
    tworld w;
    w.movie_target_path = "media/moviefile.zbm";
    w.movie_part_path = "media/moviefile.zbm.part";
    w.movie_out.open(w.movie_part_path, std::ios::binary);
    w.movie_out << "new movie";
    // While the game runs the old movie is still whole.
    std::ifstream old("media/moviefile.zbm");
    std::string text((std::istreambuf_iterator<char>(old)), {});
    EXPECT_EQ(text, "old movie");
  }  // the world flushes and closes the recording when it goes
  std::ifstream now("media/moviefile.zbm");
  std::string text((std::istreambuf_iterator<char>(now)), {});
  EXPECT_EQ(text, "new movie");
  EXPECT_FALSE(std::filesystem::exists("media/moviefile.zbm.part"));
}

TEST_F(world_state_test, an_empty_recording_leaves_the_old_movie) {
  tscoped_temp_dir dir(false);
  std::filesystem::create_directory("media");
  { std::ofstream("media/moviefile.zbm") << "old movie"; }
  {
    tworld w;
    w.movie_target_path = "media/moviefile.zbm";
    w.movie_part_path = "media/moviefile.zbm.part";
    w.movie_out.open(w.movie_part_path, std::ios::binary);
    w.finish_movie();
    EXPECT_FALSE(w.movie_out.is_open());
  }
  EXPECT_EQ(std::filesystem::file_size("media/moviefile.zbm"), 9u);
  EXPECT_FALSE(std::filesystem::exists("media/moviefile.zbm.part"));
}

}  // namespace
