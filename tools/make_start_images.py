#!/usr/bin/env python3
"""Draws the pictures of the game's start: the maker's logo of the splash scene
("gfx/menu/zq_logo.png", a hexagon, the game's map tile, with the letters ZQ) and the continue
button of the more-games page ("mg_continue.png" for a landscape window, "mg_continue-portrait.png"
for a portrait one, each also as "@2x" at twice the pixels).

Usage: tools/make_start_images.py RESOURCE_DIR
"""
import math
import os
import sys

from make_ad_images import GOLD, NIGHT_BLUE, DEEP_BLUE, coverage, over, segment_distance, to_bytes, write_png

LOGO_SIZE = (256, 224)  # pixels; 128 x 112 points on the game's 2x art
STRIP = (64, 320)  # the landscape continue strip at 1x: a full-height strip of a 320-point screen
DARK_GOLD = (150, 108, 40)
CREAM = (250, 240, 214)


def hexagon_distance(x, y, radius):
    """Signed distance to a flat-topped regular hexagon with that corner radius at the origin."""
    x, y = abs(x), abs(y)
    half_height = radius * math.sqrt(3) / 2
    # The slanted edge through (radius, 0) and (radius / 2, half_height), and the flat top.
    slanted = (x * math.sqrt(3) / 2 + y * 0.5) - half_height
    return max(slanted, y - half_height)


def logo(x, y):
    w, h = LOGO_SIZE
    cx, cy = x - w / 2, y - h / 2
    radius = w / 2 - 2
    inside = hexagon_distance(cx, cy, radius)
    t = (cy + h / 2) / h
    base = tuple(DEEP_BLUE[i] * (1 - t) + NIGHT_BLUE[i] * t for i in range(3))
    pixel = over((0, 0, 0, 0), base, coverage(inside))
    pixel = over(pixel, GOLD, coverage(abs(inside + 7) - 3.5))
    # The letters: a Z of three strokes and a Q, a ring with a tail.
    stroke = 8.5
    z = min(segment_distance(cx, cy, -66, -34, -16, -34), segment_distance(cx, cy, -16, -34, -66, 34),
            segment_distance(cx, cy, -66, 34, -16, 34))
    ring = abs(math.hypot(cx - 34, cy) - 32)
    tail = segment_distance(cx, cy, 44, 18, 66, 42)
    letters = min(z, ring, tail) - stroke
    return to_bytes(over(pixel, CREAM, coverage(letters)))


def strip(width, height, landscape):
    """The continue button: a gold strip with a play mark in the middle, its inner edge darker."""
    def pixel(x, y):
        along = x / width if landscape else y / height
        colour = tuple(GOLD[i] * (1 - along * 0.35) + DARK_GOLD[i] * along * 0.35 for i in range(3))
        out = (colour[0], colour[1], colour[2], 1.0)
        edge = x if landscape else height - y
        out = over(out, DARK_GOLD, coverage(edge - max(width, height) * 0.012))
        size = min(width, height) * 0.42
        cx, cy = x - width / 2, y - height / 2
        # A triangle pointing right: left edge and the two slanted edges.
        left = -cx - size * 0.45
        upper = (cx - size * 0.55) * 0.5 + cy * 0.866
        lower = (cx - size * 0.55) * 0.5 - cy * 0.866
        mark = max(left, upper, lower)
        return to_bytes(over(out, NIGHT_BLUE, coverage(mark)))
    return pixel


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "gfx", "menu"), exist_ok=True)
    write_png(os.path.join(out, "gfx", "menu", "zq_logo.png"), LOGO_SIZE[0], LOGO_SIZE[1], logo)
    for scale, suffix in ((1, ""), (2, "@2x")):
        w, h = STRIP[0] * scale, STRIP[1] * scale
        write_png(os.path.join(out, "mg_continue%s.png" % suffix), w, h, strip(w, h, True))
        write_png(os.path.join(out, "mg_continue-portrait%s.png" % suffix), h, w, strip(h, w, False))


if __name__ == "__main__":
    main()
