#!/usr/bin/env python3
"""The monkey's body: writes media/man.txt from the description below.

Everything here is in world units as the monkey appears in the game (at 1024 px
wide one unit is one pixel). The game reads the file with a length scale of 0.5
and a size scale of 0.6, so:

  * positions are used as written (plus a shift of 1000 units up),
  * rest lengths are halved     -> the file holds 2 x the distance,
  * radii and thicknesses x 0.3 -> the file holds value / 0.3,
  * tension stiffness x 0.25    -> the file holds 4 x value,
  * masses are used as written.

Rest lengths and rest angles are measured from the pose below, so the pose as
written is the body's rest pose.

Drawing order matters: every ball but the face is drawn first, then the links
in order, then link 7 once more, then the face on top. Link 7 is the round
belly ("tummy2"), so the belly covers the roots of the arms, legs and tail,
and only the head is drawn over it.

Usage: man.py [OUTPUT]    (default: ../media/man.txt beside this script)
"""

import math
import os
import sys

# Where the whole figure is placed in the file. The game adds (0, -1000), and the
# starting rope hangs 300 units left of the first grab ball of the level, which
# lies somewhere in x 0..469, y 0..603. The right hand (ball 16) takes the
# starting rope, so it is put near the middle of where that rope can end.
RIGHT_HAND_AT = (-60.0, 1280.0)

# ---------------------------------------------------------------------------
# Balls: (name in this script, x, y, radius, mass, kind name in the file)
# The order is the order of the file: index 0 is the head, index 1 the chest
# (the ball the swing pushes), 15 and 16 the left and right hands. Each ball's
# id is its index + 2. Coordinates relative to the chest; y grows downwards.
# The hanging pose: both arms up, legs a little bent, tail curled to the right.
BALLS = [
    ("head",      0.0, -32.0, 21.0, 2.0, "face"),     # 0
    ("chest",     0.0,   0.0, 11.0, 3.0, "normal"),   # 1
    ("pelvis",    0.0,  30.0, 10.0, 2.5, "normal"),   # 2
    ("shoulder_l", -14.0, -4.0, 6.0, 1.5, "normal"),  # 3
    ("shoulder_r",  14.0, -4.0, 6.0, 1.5, "normal"),  # 4
    ("elbow_l",   -27.0, -27.0, 5.0, 1.0, "normal"),  # 5
    ("elbow_r",    27.0, -27.0, 5.0, 1.0, "normal"),  # 6
    ("hip_l",      -9.0,  38.0, 6.5, 1.5, "normal"),  # 7
    ("hip_r",       9.0,  38.0, 6.5, 1.5, "normal"),  # 8
    ("knee_l",    -19.0,  56.0, 5.5, 1.0, "normal"),  # 9
    ("knee_r",     19.0,  56.0, 5.5, 1.0, "normal"),  # 10
    ("foot_l",    -15.0,  76.0, 6.5, 1.0, "normal"),  # 11
    ("foot_r",     15.0,  76.0, 6.5, 1.0, "normal"),  # 12
    ("tail_1",     13.0,  44.0, 3.8, 0.5, "normal"),  # 13
    ("tail_2",     27.0,  47.0, 3.5, 0.4, "normal"),  # 14
    ("hand_l",    -33.0, -51.0, 6.0, 1.0, "normal"),  # 15
    ("hand_r",     33.0, -51.0, 6.0, 1.0, "normal"),  # 16
    ("tail_3",     39.0,  39.0, 3.2, 0.4, "normal"),  # 17
    ("tail_4",     42.0,  26.0, 3.0, 0.3, "normal"),  # 18
    ("tail_5",     35.0,  18.0, 2.8, 0.3, "normal"),  # 19
]

# ---------------------------------------------------------------------------
# Links: (ball, ball, thickness, kind name). A link is drawn 2 x thickness wide.
# Index 7 must stay the belly: it is drawn a second time on top.
LINKS = [
    ("pelvis", "tail_1", 3.6, "normal"),      # 0  the tail, behind everything
    ("tail_1", "tail_2", 3.4, "normal"),      # 1
    ("tail_2", "tail_3", 3.1, "normal"),      # 2
    ("tail_3", "tail_4", 2.9, "normal"),      # 3
    ("tail_4", "tail_5", 2.7, "normal"),      # 4
    ("chest", "head", 7.0, "normal"),         # 5  the neck
    ("chest", "pelvis", 9.0, "tummy1"),       # 6  lower body (pancia.png)
    ("chest", "pelvis", 9.0, "tummy2"),       # 7  the round belly, drawn again on top
    ("chest", "shoulder_l", 6.0, "normal"),   # 8
    ("chest", "shoulder_r", 6.0, "normal"),   # 9
    ("shoulder_l", "shoulder_r", 6.0, "normal"),  # 10
    ("shoulder_l", "elbow_l", 5.0, "normal"),     # 11 arms
    ("elbow_l", "hand_l", 4.6, "normal"),         # 12
    ("shoulder_r", "elbow_r", 5.0, "normal"),     # 13
    ("elbow_r", "hand_r", 4.6, "normal"),         # 14
    ("pelvis", "hip_l", 6.0, "normal"),           # 15
    ("pelvis", "hip_r", 6.0, "normal"),           # 16
    ("hip_l", "hip_r", 6.0, "normal"),            # 17
    ("hip_l", "knee_l", 5.5, "normal"),           # 18 legs
    ("knee_l", "foot_l", 5.0, "normal"),          # 19
    ("hip_r", "knee_r", 5.5, "normal"),           # 20
    ("knee_r", "foot_r", 5.0, "normal"),          # 21
    ("shoulder_l", "pelvis", 5.0, "normal"),      # 22 braces that keep the trunk square
    ("shoulder_r", "pelvis", 5.0, "normal"),      # 23
    ("shoulder_l", "hip_r", 4.0, "normal"),       # 24
    ("shoulder_r", "hip_l", 4.0, "normal"),       # 25
    ("head", "shoulder_l", 4.0, "normal"),        # 26 the head sits on the shoulders
    ("head", "shoulder_r", 4.0, "normal"),        # 27
]

# ---------------------------------------------------------------------------
# Tensions: (first, middle, last, stiffness). The rest angle is the bend at the
# middle ball in the pose above. The stiffness here is the game's value; the
# solver caps it at 0.7 x (squared segment length) x (lightest mass), so a very
# large value means "as stiff as the solver allows".
TENSIONS = [
    ("chest", "shoulder_l", "elbow_l", 60.0),    # shoulders: keep the free arm up
    ("chest", "shoulder_r", "elbow_r", 60.0),
    ("shoulder_l", "elbow_l", "hand_l", 40.0),   # elbows
    ("shoulder_r", "elbow_r", "hand_r", 40.0),
    ("pelvis", "hip_l", "knee_l", 40.0),         # hips
    ("pelvis", "hip_r", "knee_r", 40.0),
    ("hip_l", "knee_l", "foot_l", 40.0),         # knees
    ("hip_r", "knee_r", "foot_r", 40.0),
    ("pelvis", "tail_1", "tail_2", 30.0),        # the tail keeps its curl
    ("tail_1", "tail_2", "tail_3", 30.0),
    ("tail_2", "tail_3", "tail_4", 30.0),
    ("tail_3", "tail_4", "tail_5", 30.0),
]

# File scales of the game's loader.
LENGTH_SCALE = 0.5
SIZE_SCALE = 0.6
TENSION_SCALE = 0.5
MASS_SCALE = 1.0
Y_SHIFT = -1000.0


def bend_angle(a, b, c):
    """Bend at b, measured as the game's tension solver measures it."""
    dx1, dy1 = b[0] - a[0], b[1] - a[1]
    dx2, dy2 = c[0] - b[0], c[1] - b[1]
    ang1 = math.degrees(math.atan2(dy1, -dx1))
    ang2 = math.degrees(math.atan2(dy2, -dx2))
    bend = ang1 - ang2 + 180.0
    while bend >= 360.0:
        bend -= 360.0
    while bend < 0.0:
        bend += 360.0
    return bend


def placed_balls():
    """The balls with their file positions (the figure moved into place)."""
    hand = next(b for b in BALLS if b[0] == "hand_r")
    ox = RIGHT_HAND_AT[0] - hand[1]
    oy = RIGHT_HAND_AT[1] - hand[2]
    return [(n, x + ox, y + oy, r, m, kind) for (n, x, y, r, m, kind) in BALLS]


def build():
    """Returns (balls, links, tensions) as the game will hold them after loading:
    balls: dicts with id, name, kind, x, y (file positions, not yet shifted), radius, mass;
    links: dicts with a, b (indices), rest, thickness, kind;
    tensions: dicts with a, b, c (indices), angle, stiffness."""
    balls = []
    index = {}
    for i, (n, x, y, r, m, kind) in enumerate(placed_balls()):
        index[n] = i
        balls.append(dict(id=i + 2, name=n, kind=kind, x=x, y=y, radius=r, mass=m))
    links = []
    for (a, b, t, kind) in LINKS:
        ia, ib = index[a], index[b]
        d = math.hypot(balls[ib]["x"] - balls[ia]["x"], balls[ib]["y"] - balls[ia]["y"])
        links.append(dict(a=ia, b=ib, rest=d, thickness=t, kind=kind))
    tensions = []
    for (a, b, c, k) in TENSIONS:
        ia, ib, ic = index[a], index[b], index[c]
        pa, pb, pc = ((balls[i]["x"], balls[i]["y"]) for i in (ia, ib, ic))
        tensions.append(dict(a=ia, b=ib, c=ic, angle=bend_angle(pa, pb, pc), stiffness=k))
    return balls, links, tensions


def check(balls, links, tensions):
    assert balls[0]["kind"] == "face" and balls[0]["name"] == "head"
    assert balls[1]["name"] == "chest"
    assert balls[15]["name"] == "hand_l" and balls[16]["name"] == "hand_r"
    assert balls[15]["x"] < balls[16]["x"], "ball 15 is the hand on the left"
    assert links[7]["kind"] == "tummy2"
    assert sum(1 for l in links if l["kind"] == "tummy1") == 1
    assert sum(1 for l in links if l["kind"] == "tummy2") == 1
    assert all(b["mass"] > 0 for b in balls)
    assert all(t["stiffness"] * TENSION_SCALE * LENGTH_SCALE * MASS_SCALE > 1.0 for t in tensions)
    for i, b in enumerate(balls):
        assert b["id"] == i + 2


def fmt(v):
    """A number as the game's text-to-number reader takes it: plain decimals."""
    s = "%.4f" % v
    s = s.rstrip("0").rstrip(".") if "." in s else s
    return "0" if s in ("-0", "") else s


def write(path):
    balls, links, tensions = build()
    check(balls, links, tensions)
    size = LENGTH_SCALE * SIZE_SCALE
    out = []
    add = out.append
    add("Zimbozar monkey body: %d balls, %d links, %d tensions." % (len(balls), len(links), len(tensions)))
    add("Generated by media-src/man.py; edit that script, not this file.")
    add("")
    for b in balls:
        add("New Ball")
        add(str(b["id"]))
        add(fmt(b["mass"] / MASS_SCALE))
        add(fmt(b["x"]))
        add(fmt(b["y"]))
        add(fmt(b["radius"] / size))
        add("0")                       # pinned
        add(fmt(b["x"]))               # anchor (unused while not pinned)
        add(fmt(b["y"]))
        add(b["kind"])
        add("0")                       # frictionless
        add("0")
    for l in links:
        add("New Link")
        add(str(balls[l["a"]]["id"]))
        add(str(balls[l["b"]]["id"]))
        add(fmt(l["rest"] / LENGTH_SCALE))
        add(fmt(l["thickness"] / size))
        add(l["kind"])
        add("0")
    for t in tensions:
        add("New Tension")
        add(str(balls[t["a"]]["id"]))
        add(str(balls[t["b"]]["id"]))
        add(str(balls[t["c"]]["id"]))
        add(fmt(t["angle"]))
        add(fmt(t["stiffness"] / (LENGTH_SCALE * MASS_SCALE * TENSION_SCALE)))
    with open(path, "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode("ascii"))


def load(path):
    """Reads a body file the way the game does, with the game's scales.
    Returns (balls, links, tensions) in the same form as build(), positions
    shifted by the game's y offset."""
    with open(path, "rb") as f:
        lines = [l.rstrip(b"\r").decode("latin-1") for l in f.read().split(b"\n")]
    size = LENGTH_SCALE * SIZE_SCALE
    balls, links, tensions = [], [], []
    ids = {}
    i = 0

    def take(n):
        nonlocal i
        vals = lines[i:i + n] + [""] * max(0, i + n - len(lines))
        i += n
        return vals

    def num(s):
        try:
            return float(s)
        except ValueError:
            return 0.0

    while i < len(lines):
        key = lines[i]
        i += 1
        if key in ("New Ball", "New Ball "):
            v = take(11)
            b = dict(id=int(num(v[0])), mass=num(v[1]) * MASS_SCALE, x=num(v[2]), y=num(v[3]) + Y_SHIFT,
                     radius=num(v[4]) * size, kind=v[8], name=v[8])
            ids[b["id"]] = len(balls)
            balls.append(b)
        elif key in ("New Link", "New Link "):
            v = take(6)
            links.append(dict(a=ids.get(int(num(v[0]))), b=ids.get(int(num(v[1]))),
                              rest=num(v[2]) * LENGTH_SCALE, thickness=num(v[3]) * size, kind=v[4]))
        elif key in ("New Tension", "New Tension "):
            v = take(5)
            tensions.append(dict(a=ids.get(int(num(v[0]))), b=ids.get(int(num(v[1]))), c=ids.get(int(num(v[2]))),
                                 angle=num(v[3]),
                                 stiffness=num(v[4]) * LENGTH_SCALE * MASS_SCALE * TENSION_SCALE))
    return balls, links, tensions


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "media", "man.txt")
    write(target)
    b, l, t = load(target)
    print("%s: %d balls, %d links, %d tensions" % (os.path.normpath(target), len(b), len(l), len(t)))
