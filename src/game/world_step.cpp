// The world's step apart from the physics, the rope and the level window:
// the rising water and the draining banana energy, eating bananas, the
// sparks, and the silent settle step.
#include <algorithm>

#include "game/physics_stages.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/body.h"
#include "physics/collision.h"
#include "physics/monkey.h"
#include "physics/sparks_fx.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/volume.h"
#include "world/pace.h"

namespace {

// Sparks fall with a quarter of the gravity and go once this far under water.
constexpr double spark_gravity_share = 4;
constexpr double spark_sink_depth = 20;
constexpr int banana_spark_count = 10;
constexpr double banana_spark_speed_share = 2;  // the monkey's mean velocity / 2
// The banana sound plays at this share of the sound volume.
constexpr double banana_sound_share = f32(0.92);
constexpr double effect_sound_share = f32(0.7);

}  // namespace

void tworld::raise_water() {
  monkey->update_centre();
  water_y = risen_water(water_y, monkey->centre_y, difficulty, frame);
  monkey->energy = drained_energy(monkey->energy, difficulty, frame);
}

void tworld::eat_bananas() {
  for (const auto& banana : near_bananas) {
    if (!touches_body(*banana, *monkey)) continue;
    monkey->energy = std::min(monkey->energy + monkey->energy_per_banana, monkey->max_energy);
    banana->state = 1;
    spark_burst(banana->x, banana->y, monkey->mean_vx / banana_spark_speed_share,
                monkey->mean_vy / banana_spark_speed_share, banana_spark_count, media.img_star, sparks, 0, spark_colour,
                spark_colour_step);
    if (sound_volume > 0)
      play_sound(media.snd_ban, volume_of_tenths(sound_volume) * banana_sound_share * effect_sound_share);
  }
}

void tworld::update_sparks() {
  for (size_t i = 0; i < sparks.size();) {
    tspark& spark = *sparks[i];
    colour_drift_step(spark.colour, spark.colour_step);
    spark.vy += gravity / spark_gravity_share;
    spark.x += spark.vx;
    spark.y += spark.vy;
    if (spark.y > water_y + spark_sink_depth) {
      sparks.erase(sparks.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// One physics step with no gravity and nothing drawn but the hook: run before
// the first frame so that the monkey hangs still on the starting rope.
void tworld::settle_step() {
  refresh_nearby();
  choose_active_bodies(*this);
  note_button_release(*this);
  update_camera();
  step_active_bodies(*this, 0.0);
  monkey->update_mean_velocity();
  monkey->update_centre();
  update_rope();
  poll_quit();
}
