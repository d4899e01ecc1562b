#pragma once
// A short text at a world position that grows, shimmers in a drifting colour
// and fades out after 70 frames (the height reached at a grab).
#include <string>

#include "physics/view.h"

class tlabel {
 public:
  double x = 0.0;  // world position of the text's centre
  double y = 0.0;
  float lifetime = 70.0f;  // frames until the label expires
  int age = 0;             // frames since init
  double scale = 0.0;      // computed by draw
  double alpha = 0.0;      // computed by draw
  std::string text;
  float colour[3] = {0.0f, 0.0f, 0.0f};       // 0 to 255 per channel
  float colour_step[3] = {0.0f, 0.0f, 0.0f};  // per-channel drift

  // Places the text and picks a random colour and drift.
  void init(double x, double y, const std::string& text);
  // Ages the label one frame; true once it has expired (from the 71st call).
  bool update();
  void draw(const tview& view);
};
