#!/usr/bin/env python3
"""Draws the monkey the way the game draws it, from the pictures in media/, to look
at the body file and the pictures together without running the game.

Each pose is drawn at zoom 1 (a 1024-wide screen) next to a grab ball of radius 55
and a banana, on the game's black background, then the whole sheet is enlarged.

Usage: preview_man.py OUT.png [POSES.json] [--scale N]
POSES.json is written by sim_man.py --poses; without it only the written pose is shown.
"""

import base64
import json
import math
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the source folder
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import man  # noqa: E402

MEDIA = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "media"))

MONKEY = (172, 70, 7)
BELLY = (255, 216, 167)
WHITE = (255, 255, 255)


def image_size(name):
    out = subprocess.run(["identify", "-format", "%w %h", os.path.join(MEDIA, name + ".png")],
                         capture_output=True, text=True, check=True).stdout.split()
    return int(out[0]), int(out[1])


class Sheet:
    def __init__(self):
        self.items = []
        self.filters = {}
        self.images = {}
        self.defs = []

    def tint(self, colour):
        if colour == WHITE:
            return ""
        key = "t%02x%02x%02x" % colour
        if key not in self.filters:
            r, g, b = (c / 255.0 for c in colour)
            self.filters[key] = (
                '<filter id="%s" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
                'values="%f 0 0 0 0  0 %f 0 0 0  0 0 %f 0 0  0 0 0 1 0"/></filter>' % (key, r, g, b))
        return ' filter="url(#%s)"' % key

    def image(self, name):
        """Each picture once, inline (the renderer does not read files outside the SVG's folder)."""
        if name not in self.images:
            with open(os.path.join(MEDIA, name + ".png"), "rb") as f:
                data = base64.b64encode(f.read()).decode("ascii")
            w, h = image_size(name)
            self.images[name] = (w, h)
            self.defs.append('<image id="img-%s" width="%d" height="%d" href="data:image/png;base64,%s"/>'
                             % (name, w, h, data))
        return self.images[name]

    def draw(self, name, x, y, sx, sy, rot, colour, centred=True):
        w, h = self.image(name)
        ox, oy = (w / 2.0, h / 2.0) if centred else (0.0, 0.0)
        self.items.append(
            '<g%s><use href="#img-%s" '
            'transform="translate(%f %f) rotate(%f) scale(%f %f) translate(%f %f)"/></g>'
            % (self.tint(colour), name, x, y, rot, sx, sy, -ox, -oy))

    def svg(self, width, height):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
                '<defs>%s</defs><rect width="100%%" height="100%%" fill="#000000"/>%s</svg>'
                % (width, height, "".join(self.filters.values()) + "".join(self.defs), "".join(self.items)))


def draw_monkey(sheet, balls, links, pos, zoom, cx, cy):
    """balls, links as man.load gives them; pos the ball positions; (cx, cy) where
    the figure's centre goes on the sheet."""
    mx = sum(p[0] for p in pos) / len(pos)
    my = sum(p[1] for p in pos) / len(pos)
    sp = [(cx + (p[0] - mx) * zoom, cy + (p[1] - my) * zoom) for p in pos]
    for i in range(1, len(balls)):
        s = balls[i]["radius"] * zoom / 150.0
        sheet.draw("ball", sp[i][0], sp[i][1], s, s, 0, MONKEY)

    def link(l):
        ax, ay = sp[l["a"]]
        bx, by = sp[l["b"]]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        if abs(dx) < 0.00001:
            dx = 0.00001
        if l["kind"] == "tummy1":
            sheet.draw("pancia", ax * 0.3 + bx * 0.7, ay * 0.3 + by * 0.7, length / 60.0, zoom / 3.0,
                       math.degrees(math.atan2(dy, dx)) + 180, MONKEY)
        elif l["kind"] == "tummy2":
            rot = math.degrees(math.atan2(dy, dx)) + 180
            sx, sy = length / 140.0, l["rest"] * 0.005 * zoom
            sheet.draw("ball", ax * 0.4 + bx * 0.6, ay * 0.4 + by * 0.6, sx, sy, rot, MONKEY)
            sheet.draw("ball", (ax + bx) / 2, (ay + by) / 2, sx / 1.5, sy / 1.5, rot, BELLY)
        else:
            rot = math.degrees(math.atan(dy / dx))
            if rot > 45:
                rot -= 180
            sheet.draw("rect", (ax + bx) / 2, (ay + by) / 2, length / 280.0, l["thickness"] * 2 * zoom / 280.0,
                       rot, MONKEY)

    for l in links:
        link(l)
    link(links[7])
    fx, fy = pos[0]
    ox, oy = pos[1]
    s = balls[0]["radius"] * zoom / 68.5
    sheet.draw("face", sp[0][0], sp[0][1], s, s, math.degrees(math.atan2(fy - oy, fx - ox)) + 90, WHITE)


def main():
    args = sys.argv[1:]
    scale = 2
    if "--scale" in args:
        i = args.index("--scale")
        scale = int(args[i + 1])
        del args[i:i + 2]
    out = args[0]
    path = os.path.join(MEDIA, "man.txt")
    balls, links, tensions = man.load(path)
    poses = {"rest": [[b["x"], b["y"]] for b in balls]}
    if len(args) > 1:
        with open(args[1]) as f:
            poses = json.load(f)
    sheet = Sheet()
    cell = 220
    for n, (name, pos) in enumerate(poses.items()):
        draw_monkey(sheet, balls, links, pos, 1.0, cell * n + cell / 2, 130)
    # things of the level for scale
    x0 = cell * len(poses) + 80
    s = 55 / 150.0
    sheet.draw("mainball+0", x0, 90, s, s, 0, (201, 108, 0))
    sheet.draw("banana", x0, 190, 25 / 50.0, 25 / 50.0, 0, WHITE)
    width, height = x0 + 80, 260
    svg_path = out + ".svg"
    with open(svg_path, "w") as f:
        f.write(sheet.svg(width, height))
    subprocess.run(["rsvg-convert", "-z", str(scale), svg_path, "-o", out], check=True)
    os.remove(svg_path)


if __name__ == "__main__":
    main()
