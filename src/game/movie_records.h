#pragma once
// The sample records of the tutorial movie. A frame of the movie is a handful
// of groups (the visible grab balls, the bananas, the monkey, the rope), each
// a list of samples; single values (the hook, the pointer) are one sample.
#include "platform/list.h"

// One sample: a position and a third value (a radius, a state number, or 0
// when the sample has only two values).
class txyr {
 public:
  double x = 0.0;
  double y = 0.0;
  double r = 0.0;
};

// The samples of one group of objects in one frame, in list order.
class tmovieball {
 public:
  tlist<txyr> samples;
};
