#pragma once
// Quads waiting to be drawn together. A drawer appends every picture,
// glyph and rectangle as four vertices (position, texture coordinate,
// colour with alpha) and draws the whole run with one call when the next
// quad needs other settings (texture, blending) or the frame ends, instead
// of one call per quad.
#include <cstdint>
#include <vector>

#include "platform/draw_state.h"

// One corner of a quad as the drawer hands it to the graphics library.
struct tquad_vertex {
  float x = 0, y = 0;  // canvas pixels
  float u = 0, v = 0;  // texture coordinates 0..1
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// What a run of quads is drawn with; quads with other settings start a new run.
struct tquad_settings {
  unsigned texture = 0;  // 0: untextured
  bool blend = false;    // alpha blending
  bool operator==(const tquad_settings& o) const { return texture == o.texture && blend == o.blend; }
  bool operator!=(const tquad_settings& o) const { return !(*this == o); }
};

// A quad in local coordinates (relative to its drawing position) with the
// part of the texture it shows.
struct tquad_area {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class tquad_batch {
 public:
  // True when a quad with these settings cannot join the queued run: the run
  // must be drawn first.
  bool breaks_run(const tquad_settings& settings) const { return !vertices_.empty() && settings != settings_; }
  // Appends a quad placed by the transform, coloured by the state's colour
  // and alpha; the corners go top-left, top-right, bottom-right,
  // bottom-left of the quad's own area. Call breaks_run first.
  void add(const tquad_settings& settings, const tquad_transform& t, const tquad_area& area, const tdraw_state& state);

  bool empty() const { return vertices_.empty(); }
  int quad_count() const { return static_cast<int>(vertices_.size() / 4); }
  const tquad_settings& settings() const { return settings_; }
  const std::vector<tquad_vertex>& vertices() const { return vertices_; }
  // Forgets the queued quads (after drawing them); keeps the storage.
  void clear() { vertices_.clear(); }

 private:
  tquad_settings settings_;
  std::vector<tquad_vertex> vertices_;
};

// Whether a quad drawn with this transform can show anything inside a canvas
// of the size: false when all four corners lie beyond one of its edges.
bool quad_reaches_canvas(const tquad_transform& t, const tquad_area& area, double canvas_w, double canvas_h);
