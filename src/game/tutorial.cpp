// The tutorial: the recorded movie played back at a third of the recording
// speed, nothing simulated, with the recorded pointer and keys on top.
#include "game/monkey_loader.h"
#include "game/readable_drawing.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/body_file.h"
#include "physics/grip.h"
#include "physics/link.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/sparks_fx.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/volume.h"

namespace {

// The rope is built once somewhere; the movie moves its balls.
constexpr double rope_start_x = 20.0, rope_start_y = 30.0;
constexpr double rope_end_x = 40.0, rope_end_y = 50.0;

// Grab balls are drawn in this orange.
constexpr int grab_red = 201, grab_green = 108, grab_blue = 0;

double music_level(const tworld& w) { return volume_of_tenths(w.music_volume); }

void set_up_tutorial(tworld& w) {
  if (w.music_volume > 0) {
    w.music_channel = plat().allocate_channel();
    w.start_music(w.media.snd_music, w.music_channel, music_level(w));
  }
  colour_drift_init(w.spark_colour, w.spark_colour_step);
  w.hook_line = std::make_shared<tlink>();
  w.hook = std::make_shared<thook>();
  // The same monkey as in a game; the recorded positions overwrite the
  // loaded ones from frame 0 on, the file gives the balls, links and images.
  load_world_monkey(w);
  w.rope = std::make_shared<trope>();
  w.rope_grip = std::make_shared<tgrip>();
  w.visible_mainballs.clear();
  w.visible_bananas.clear();
  w.rope->build(rope_start_x, rope_start_y, rope_end_x, rope_end_y, rope_thickness, rope_ball_count, w.media.img_ball,
                w.media.img_rect);
  w.hook->radius = hook_radius;
  w.hook->image = w.media.img_ball;
  w.hook_line->image = w.media.img_rect;
  w.hook_line->thickness = rope_thickness;
}

void draw_scene(tworld& w) {
  const tview view = w.view();
  if (w.rope->attached != 0) {
    w.rope->draw(view);
    w.rope_grip->draw(view);
  }
  for (const auto& ball : w.visible_mainballs) {
    plat().set_colour(grab_red, grab_green, grab_blue);
    ball->draw(view);
  }
  w.monkey->draw(view);
  if (w.hook->state != 0) {
    w.hook->draw(view);
    w.hook_line->draw(view);
  }
}

void draw_hanging_bananas(tworld& w) {
  const tview view = w.view();
  for (const auto& banana : w.visible_bananas) {
    if (banana->state == banana_hanging) banana->draw(view);
  }
}

bool ending_key_held() {
  platform& p = plat();
  return p.key_down(tkey::escape) || p.key_down(tkey::space) || p.key_down(tkey::enter);
}

void tutorial_frame(tworld& w) {
  if (w.music_volume > 0) w.keep_music_playing(w.music_channel, w.media.snd_music, music_level(w));
  colour_drift_step(w.spark_colour, w.spark_colour_step);
  w.apply_movie_frame();
  w.pause();
  plat().clear_screen();
  w.update_camera();
  w.cover_below_water();
  draw_scene(w);
  w.monkey->update_centre();
  draw_hanging_bananas(w);
  w.draw_water();
  draw_monkey_through_water(w);
  w.draw_banana_bar();
  poll_quit();
  // Advances frame: the overlay shows the input of the record that follows
  // the scene on the screen.
  w.check_game_over();
  w.draw_input_overlay();
  if (w.frame > w.movie_last_frame) w.state = state_finished;
  if (ending_key_held()) w.state = state_finished;
  plat().flip(true);
  w.wait_tutorial_frame();
}

}  // namespace

void tworld::play_tutorial() {
  load_movie();
  // A missing or empty movie has nothing to show: back to the menu at once.
  if (movie_last_frame < -1) return;
  set_up_tutorial(*this);
  // A monkey file that could not be read has been reported by load_body;
  // there is no body to put the recorded positions on.
  if (!monkey->balls.empty()) {
    do {
      tutorial_frame(*this);
    } while (state != state_finished);
  }
  if (music_volume > 0) stop_music(music_channel);
}
