#pragma once
// The view every drawing operation of the physics takes: the world point at
// the centre of the screen, the zoom (screen pixels per world unit) and the
// screen size in pixels.
struct tview {
  double camera_x = 0.0;
  double camera_y = 0.0;
  double zoom = 1.0;
  double screen_width = 1024.0;
  double screen_height = 768.0;
};

// The one mapping from world to screen coordinates.
inline double world_to_screen(double v, double camera, double zoom, double size) {
  return size / 2 + (v - camera) * zoom;
}
