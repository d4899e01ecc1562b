/*
 * Replaces the world's monkey with a new body read from the body file, using the fixed scales and
 * offsets below.
 */
#include "game/monkey_loader.h"

#include <memory>

#include "game/world.h"
#include "physics/body_file.h"
#include "physics/monkey.h"
#include "platform/numbers.h"
#include "platform/platform.h"

namespace {
constexpr const char* monkey_file = "media/man.txt";
constexpr double monkey_length_scale = 0.5;
constexpr double monkey_size_scale = f32(0.6);
constexpr double monkey_x_offset = 0.0;
constexpr double monkey_y_offset = -1000.0;
constexpr double monkey_mass_scale = 1.0;
constexpr double monkey_tension_scale = 0.5;
}  // namespace

void load_world_monkey(tworld& w) {
  // Put into the world before loading, so a failed load still leaves a non-null monkey, whose ball
  // count set_up_play reads straight afterwards.
  w.monkey = std::make_shared<tmonkey>();
  load_body(plat().folders().data_file(monkey_file), *w.monkey, monkey_length_scale, monkey_size_scale,
            w.media.img_ball, w.media.img_rect, w.media.img_pancia, w.media.img_face, monkey_x_offset, monkey_y_offset,
            monkey_mass_scale, monkey_tension_scale);
}
