#!/usr/bin/env python3
"""A stand-alone copy of the game's physics step, to try the monkey of
media/man.txt before the game runs it.

It loads the body with the game's scales, then runs:
  settle  - 21 steps without gravity (the game's settle steps): the pose should not move;
  hang    - hanging from the left hand (ball 15) pinned in place;
  swing   - hanging from a ten-ball rope by the right hand (ball 16), with the
            swing keys pushed back and forth, as in play;
  start   - the game's start: the rope strung 300 units left from the first grab
            ball, the hand pulled to it by the grip, settle steps, then play.
and prints, for each, how far the links stretch, how far the joints bend from
rest, the fastest ball and the figure's height, and writes the last pose of
each run as JSON (for preview_man.py) when asked.

Usage: sim_man.py [man.txt] [--poses OUT.json]
"""

import json
import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the source folder
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import man  # noqa: E402

F32_EPS = 9.9999997e-06
GRAVITY = 0.197
DAMPING = 0.995
SWEEPS = 20


class Ball:
    def __init__(self, x, y, radius, mass, pinned=False):
        self.x, self.y = x, y
        self.old_x, self.old_y = x, y
        self.vx = self.vy = 0.0
        self.radius, self.mass = radius, mass
        self.pinned = pinned
        self.anchor_x, self.anchor_y = x, y
        self.solve_mass = mass
        self.push_x = self.push_y = 0.0


def wrap_360(a):
    while a >= 360:
        a -= 360
    while a < 0:
        a += 360
    return a


def wrap_180(a):
    while a > 180:
        a -= 360
    while a < -180:
        a += 360
    return a


def solve_link(a, b, rest):
    dx, dy = b.x - a.x, b.y - a.y
    d = math.sqrt(dx * dx + dy * dy)
    if abs(d) < F32_EPS:
        d = F32_EPS
    diff = d - rest
    fa = diff / (1 + a.solve_mass / b.solve_mass) * 0.30000001
    fb = diff / (1 + b.solve_mass / a.solve_mass) * 0.30000001
    a.push_x += fa * dx / d
    a.push_y += fa * dy / d
    b.push_x -= fb * dx / d
    b.push_y -= fb * dy / d


def bend_of(a, b, c):
    dx1, dy1 = b.x - a.x, b.y - a.y
    dx2, dy2 = c.x - b.x, c.y - b.y
    ang1 = math.degrees(math.atan2(dy1, -dx1))
    ang2 = math.degrees(math.atan2(dy2, -dx2))
    return wrap_360(ang1 - ang2 + 180)


def solve_tension(a, b, c, angle, stiffness, dt=1.0):
    if stiffness <= 1.0 or (a.pinned and b.pinned and c.pinned):
        return
    dx1, dy1 = b.x - a.x, b.y - a.y
    dx2, dy2 = c.x - b.x, c.y - b.y
    err = wrap_180(bend_of(a, b, c) - angle)
    l1 = dx1 * dx1 + dy1 * dy1
    l2 = dx2 * dx2 + dy2 * dy2
    if abs(l1) < F32_EPS:
        l1 = F32_EPS
    if abs(l2) < F32_EPS:
        l2 = F32_EPS
    m = min(a.solve_mass, b.solve_mass, c.solve_mass)
    k = min(0.69999999 * l1 * m, 0.69999999 * l2 * m, stiffness)
    t = (err / 400.0) * k * dt
    ux, uy = dy1 / l1, -dx1 / l1
    wx, wy = dy2 / l2, -dx2 / l2
    a.push_x += t * ux / a.solve_mass
    a.push_y += t * uy / a.solve_mass
    b.push_x += (-t * ux - t * wx) / b.solve_mass
    b.push_y += (-t * uy - t * wy) / b.solve_mass
    c.push_x += t * wx / c.solve_mass
    c.push_y += t * wy / c.solve_mass


class World:
    def __init__(self, path):
        balls, links, tensions = man.load(path)
        self.balls = [Ball(b["x"], b["y"], b["radius"], b["mass"]) for b in balls]
        self.links = [(self.balls[l["a"]], self.balls[l["b"]], l["rest"]) for l in links]
        self.tensions = [(self.balls[t["a"]], self.balls[t["b"]], self.balls[t["c"]], t["angle"], t["stiffness"])
                         for t in tensions]
        self.monkey_balls = list(self.balls)
        self.monkey_links = list(self.links)

    def attach_rope(self, hand_index, gx, gy, end=None):
        """The game's rope: ten balls of mass 0.3 from the grab point to the end point
        (the hand unless given), the first pinned, and a grip link of rest length 20
        from the hand to the last."""
        hand = self.monkey_balls[hand_index]
        ex, ey = end if end else (hand.x, hand.y)
        rope = []
        for i in range(10):
            x = gx + i * (ex - gx) / 9
            y = gy + i * (ey - gy) / 9
            rope.append(Ball(x, y, 5, 0.30000001, pinned=(i == 0)))
        rest = math.hypot(gx - ex, gy - ey) / 9
        self.balls = rope + self.balls
        self.links = [(rope[i], rope[i + 1], rest) for i in range(9)] + [(hand, rope[9], 20.0)] + self.links
        return rope

    def step(self, gravity, swing=0.0):
        if swing:
            self.monkey_balls[1].vx += swing
        for b in self.balls:
            b.solve_mass = 99.0 if b.pinned else b.mass
            b.old_x, b.old_y = b.x, b.y
        for b in self.balls:
            b.vy += gravity
            b.x += b.vx
            b.y += b.vy
            if b.pinned:
                b.vx = b.vy = 0.0
                b.x = b.old_x = b.anchor_x
                b.y = b.old_y = b.anchor_y
        for _ in range(SWEEPS):
            for b in self.balls:
                b.push_x = b.push_y = 0.0
            for a, b, rest in self.links:
                solve_link(a, b, rest)
            for b in self.balls:
                b.x += b.push_x
                b.y += b.push_y
                b.push_x = b.push_y = 0.0
            for a, b, c, ang, k in self.tensions:
                solve_tension(a, b, c, ang, k)
            for b in self.balls:
                b.x += b.push_x
                b.y += b.push_y
        for b in self.balls:
            b.vx = (b.x - b.old_x) * DAMPING
            b.vy = (b.y - b.old_y) * DAMPING

    def measures(self):
        mb = self.monkey_balls
        stretch = max(abs(math.hypot(b.x - a.x, b.y - a.y) - r) / r for a, b, r in self.monkey_links)
        bend = max(abs(wrap_180(bend_of(a, b, c) - ang)) for a, b, c, ang, k in self.tensions)
        speed = max(math.hypot(b.vx, b.vy) for b in mb)
        top = min(b.y - b.radius for b in mb)
        bottom = max(b.y + b.radius for b in mb)
        finite = all(math.isfinite(b.x) and math.isfinite(b.y) for b in self.balls)
        return dict(stretch=stretch, bend=bend, speed=speed, height=bottom - top, finite=finite)

    def pose(self):
        return [[b.x, b.y] for b in self.monkey_balls]


def report(name, w, steps, gravity, swing_of=lambda f: 0.0, every=100):
    print("%s:" % name)
    worst = dict(stretch=0.0, bend=0.0, speed=0.0)
    for f in range(1, steps + 1):
        w.step(gravity, swing_of(f))
        m = w.measures()
        if not m["finite"]:
            print("  frame %d: NOT FINITE" % f)
            return False
        for k in worst:
            worst[k] = max(worst[k], m[k])
        if f % every == 0 or f == steps:
            print("  frame %4d: stretch %5.1f%%  bend %5.1f deg  speed %5.2f  height %6.1f" % (
                f, m["stretch"] * 100, m["bend"], m["speed"], m["height"]))
    print("  worst: stretch %.1f%%, bend %.1f deg, speed %.2f" % (worst["stretch"] * 100, worst["bend"], worst["speed"]))
    return True


def main():
    args = sys.argv[1:]
    poses_out = None
    if "--poses" in args:
        i = args.index("--poses")
        poses_out = args[i + 1]
        del args[i:i + 2]
    path = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "media", "man.txt")
    poses = {}

    w = World(path)
    poses["rest"] = w.pose()
    before = w.pose()
    ok = report("settle (21 steps, no gravity)", w, 21, 0.0, every=21)
    drift = max(math.hypot(p[0] - q[0], p[1] - q[1]) for p, q in zip(before, w.pose()))
    print("  largest drift from the written pose: %.4f units" % drift)

    w = World(path)
    w.monkey_balls[15].pinned = True
    ok &= report("hang from the left hand (ball 15 pinned)", w, 600, GRAVITY)
    poses["hang"] = w.pose()

    w = World(path)
    hand = w.monkey_balls[16]
    w.attach_rope(16, hand.x + 150, hand.y - 120)
    push = lambda f: 3.0 if (f // 40) % 2 == 0 and f < 600 else (-3.0 if f < 600 else 0.0)
    ok &= report("swing on the rope from the right hand (A/D pushes for 600 frames, then still)", w, 1200,
                 GRAVITY, push, every=150)
    poses["rope"] = w.pose()

    # The start of a game: the starting rope hangs from the first grab ball of the
    # level (somewhere in x 0..469, y 0..603) to a point 300 units to its left,
    # wherever the monkey is; 21 settle steps without gravity, then play.
    for gx, gy in ((0, 0), (469, 0), (0, 603), (469, 603)):
        w = World(path)
        w.attach_rope(16, gx, gy, end=(gx - 300.0, gy))
        ok &= report("start with the rope at (%d, %d): settle, then 300 frames" % (gx, gy), w, 21, 0.0, every=21)
        ok &= report("  ...playing", w, 300, GRAVITY, every=100)
        poses["start %d,%d" % (gx, gy)] = w.pose()

    if poses_out:
        with open(poses_out, "w") as f:
            json.dump(poses, f)
    print("stable" if ok else "UNSTABLE")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
