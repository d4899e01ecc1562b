#pragma once
// What the ASSIST options show during play: the aim guide (the hook's path
// from the hand that would fire, out to its full reach, and the grab ball
// the shot would catch) and the small ASSIST mark of an assisted game.
#include <vector>

#include "platform/list.h"

class tworld;
class tmainball;

struct taim_guide {
  struct tpoint {
    double x = 0, y = 0;
  };
  // False while no shot can be fired (the rope held, the hook out, no
  // energy) or the pointer sits on the hand.
  bool shown = false;
  double hand_x = 0, hand_y = 0;
  // The hook's position frame by frame, the hand held where it is, until it
  // catches a grab ball or turns back at its full reach.
  std::vector<tpoint> path;
  ref<tmainball> caught;  // the visible grab ball the shot would catch, or none
};

// A shot fired now towards the pointer (screen pixels), reckoned as a click
// fires it, the hook magnet counted when it is on.
taim_guide aim_guide(const tworld& w, int pointer_x, int pointer_y);

// Drawn in the play frame over the grab balls, when the AIM GUIDE is on.
void draw_aim_guide(tworld& w);
// Drawn over everything in a game with any assist on.
void draw_assist_mark(tworld& w);
