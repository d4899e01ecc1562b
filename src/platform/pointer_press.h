#pragma once
// The pointer's button as a screen outside play reads it: a new press in a
// frame, and whether the pointer moved since the frame before. A button
// already down when the screen opens (the click that opened it) does not
// count until it has been let go; a click whose press and release fall in
// one frame counts (the frame's button is down for it). A controller's fire
// button is no click here: its A is Enter on these screens.
class tpointer_press {
 public:
  tpointer_press();
  // Once a frame: reads the frame's pointer and button.
  void read();
  bool pressed() const { return pressed_; }  // the button went down in this frame
  bool moved() const { return moved_; }      // the pointer is elsewhere than in the frame before
  int x() const { return x_; }
  int y() const { return y_; }

 private:
  bool was_down_ = false;
  bool pressed_ = false;
  bool moved_ = false;
  int x_ = 0, y_ = 0;
};
