// media/man.txt as a player's disk may hold it: any bytes at all, read with
// the arguments the game passes. Every ball read is finite and sane, every
// link and tension holds its balls, the record counts stay within their
// bounds, pending keys are discarded, and the body that was read can be
// stepped and drawn without turning a position into a non-number.
#include <memory>

#include "fuzz_support.h"
#include "physics/body_file.h"
#include "physics/monkey.h"
#include "physics/step.h"
#include "platform/numbers.h"

namespace {

// The game's arguments for the monkey.
constexpr double length_scale = 0.5;
constexpr double size_scale = f32(0.6);
constexpr double y_offset = -1000.0;
constexpr double mass_scale = 1.0;
constexpr double tension_scale = 0.5;
constexpr double gravity = f32(0.197);  // per step
// Records kept of each kind, and the largest sane value, as the reader bounds them.
constexpr size_t max_records = 10000;
constexpr double max_value = 1e6;
// A few steps show a solver that divides by a zero length or a zero mass.
constexpr int steps = 4;

bool sane(double v) { return std::isfinite(v) && std::fabs(v) <= max_value; }

void check_body(const tmonkey& m) {
  using zb_fuzz::check;
  check(m.balls.size() <= max_records && m.links.size() <= max_records && m.tensions.size() <= max_records,
        "record counts stay within their bounds");
  for (const auto& b : m.balls) {
    check(b != nullptr, "every ball exists");
    check(sane(b->x) && sane(b->y) && sane(b->anchor_x) && sane(b->anchor_y) && sane(b->radius) && b->mass > 0 &&
              sane(b->mass),
          "every ball read is finite and sane");
    check(b->image != nullptr, "every ball gets a picture");
  }
  for (const auto& l : m.links)
    check(l && l->ball_a && l->ball_b && std::isfinite(l->rest_length) && std::isfinite(l->thickness),
          "every link holds two balls");
  for (const auto& t : m.tensions)
    check(t && t->ball_a && t->ball_b && t->ball_c && std::isfinite(t->angle) && std::isfinite(t->stiffness),
          "every tension holds three balls");
}

bool positions_finite(const tmonkey& m) {
  for (const auto& b : m.balls)
    if (!std::isfinite(b->x) || !std::isfinite(b->y) || !std::isfinite(b->vx) || !std::isfinite(b->vy)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb_fuzz;
  folder();
  tinstalled_platform platform;
  write_file("media/man.txt", data, size);

  platform.hp.press(tkey::w);
  auto monkey = std::make_shared<tmonkey>();
  load_body("media/man.txt", *monkey, length_scale, size_scale, stand_in_image("ball"), stand_in_image("rect"),
            stand_in_image("pancia"), stand_in_image("face"), 0.0, y_offset, mass_scale, tension_scale);
  check_body(*monkey);
  check(platform.hp.key_hits(tkey::w) == 0, "keys pressed while loading are discarded");
  check(platform.hp.dialogs().empty(), "a file that opened reports nothing");

  tlist<tbody> bodies{monkey};
  for (int i = 0; i < steps; ++i) physics_step(bodies, 1.0, gravity);
  check(positions_finite(*monkey), "stepping the body keeps every position a number");
  monkey->update_centre();
  const tview view{monkey->centre_x, monkey->centre_y - 200, f32(0.4), 1024, 768};
  monkey->draw(view);
  platform.hp.flip(false);
  return 0;
}
