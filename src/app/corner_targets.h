#pragma once
// The targets in the bottom corners of a screen that keys alone would
// answer, for a click or a tap: on the right what Esc does there (BACK, NO,
// CANCEL), on the left, where the screen has one, what Enter does (YES,
// CLIMB AGAIN, CHECK). Each is a word in a box; a click a little beside the
// box still counts, so a finger finds it.
#include <string>

#include "platform/pointer_press.h"

class tapp;

enum class tcorner { none, enter, escape };

// The box of a corner's target in canvas pixels.
struct tcorner_box {
  double x, y, w, h;
};
tcorner_box corner_box(const tapp& app, tcorner corner);
// The corner whose target (grown by the margin a finger needs) holds the point.
tcorner corner_at(const tapp& app, int x, int y);

class tcorner_targets {
 public:
  // A button held when the screen opens is no click.
  tcorner_targets() = default;
  // Draws the targets of this frame; an empty text draws none there.
  void draw(const tapp& app, const std::string& escape_text, const std::string& enter_text = "");
  // Once a frame, after the present: the target clicked in this frame among
  // those drawn, else none.
  tcorner read(const tapp& app);

 private:
  tpointer_press press_;
  bool escape_shown_ = false, enter_shown_ = false;
};
