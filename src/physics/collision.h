#pragma once
// Contact tests and responses between balls and between a ball and a link.
// Contact is found by overlap and by approach speed at once, so fast balls
// are caught before they pass through each other.
#include "physics/ball.h"
#include "physics/body.h"
#include "physics/effects.h"
#include "physics/geometry.h"
#include "physics/link.h"

// True when the balls are in contact; changes nothing.
bool balls_touch(const tball& a, const tball& b);
// True when the ball is in contact with the link's segment (ends cut square).
bool ball_touches_link(const tball& ball, const tlink& link);
// True when the ball touches any ball or link of the body.
bool touches_body(const tball& ball, const tbody& body);

// On contact: push apart by mass shares, bounce with restitution 0.88, and
// on a hard hit make sparks and the block sound. Returns whether they touched.
bool collide_balls(tball& a, tball& b, const teffects& effects);
// On contact: bounce the ball off the link (with friction unless the ball is
// frictionless) and push them apart. Returns whether they touched.
bool collide_ball_link(tball& ball, tlink& link);
// collide_balls with every ball of the body, then collide_ball_link with
// every link. Returns whether any touched.
bool collide_ball_body(tball& ball, tbody& body, const teffects& effects);
