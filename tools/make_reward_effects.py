#!/usr/bin/env python3
"""Draws the pictures of the level end's new-abilities effect into one sprite sheet,
"gfx/reward_screen/effects.png" with its text atlas "effects.atlas", at twice their size in
points: the green round button and its upgraded (gold) look, the stone ring around it, the
banner ("window-gfx") with its glow ("bg_glow"), the round glow, and two spark animations
("new_char_0.00" to ".07", a ring bursting outwards, and "new_ability_0.00" to ".08", a star
that flares and fades), and the reward screens' sparkles ("sparkle_01" to "_04").

Usage: tools/make_reward_effects.py RESOURCE_DIR
"""
import math
import os
import sys

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance, to_bytes
from sheet_writer import write_sheet

SHEET_WIDTH = 1024
CLEAR = (0, 0, 0, 0)
CREAM = (250, 240, 214)
DARK_GOLD = (150, 108, 40)
LEAF = (64, 168, 72)
DEEP_LEAF = (24, 92, 40)
STONE = (132, 128, 120)
DARK_STONE = (72, 70, 66)
WARM_WHITE = (255, 244, 210)


def disc_button(size, light, dark):
    """A round button lit from above, with a white arrow pointing up."""
    c = size / 2
    radius = c - 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        t = y / size
        body = tuple(light[i] * (1 - t) + dark[i] * t for i in range(3))
        out = over(CLEAR, dark, coverage(r - radius))
        out = over(out, body, coverage(r - (radius - size * 0.05)))
        shaft = segment_distance(x, y, c, c + size * 0.22, c, c - size * 0.12) - size * 0.055
        head = min(segment_distance(x, y, c - size * 0.17, c - size * 0.02, c, c - size * 0.2),
                   segment_distance(x, y, c + size * 0.17, c - size * 0.02, c, c - size * 0.2)) - size * 0.055
        return over(out, WHITE, coverage(min(shaft, head)))
    return pixel


def stone_ring(size):
    c = size / 2
    outer, inner = c - 2, c - size * 0.12

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        band = max(r - outer, inner - r)
        # Light from the top left: brighter on that side of the ring.
        shade = 0.5 + 0.5 * ((c - x) + (c - y)) / (size * 0.75)
        colour = tuple(DARK_STONE[i] + (STONE[i] - DARK_STONE[i]) * max(0.0, min(1.0, shade)) for i in range(3))
        out = over(CLEAR, colour, coverage(band))
        groove = abs(r - (outer + inner) / 2) - 1.0
        return over(out, DARK_STONE, coverage(groove) * coverage(band) * 0.6)
    return pixel


def banner(width, height):
    """A cream banner with rounded ends and a gold border."""
    def pixel(x, y):
        half_w, half_h = width / 2 - 2, height / 2 - 2
        dx, dy = abs(x - width / 2), abs(y - height / 2)
        corner = half_h * 0.6
        qx, qy = max(dx - (half_w - corner), 0), max(dy - (half_h - corner), 0)
        inside = math.hypot(qx, qy) - corner + min(max(dx - (half_w - corner), dy - (half_h - corner)), 0)
        out = over(CLEAR, DARK_GOLD, coverage(inside))
        out = over(out, GOLD, coverage(inside + 2))
        t = y / height
        fill = tuple(CREAM[i] * (1 - 0.12 * t) for i in range(3))
        return over(out, fill, coverage(inside + 5))
    return pixel


def soft_glow(width, height, ring=0.0):
    """A warm glow fading outwards; with `ring` its brightest circle lies at that share."""
    def pixel(x, y):
        r = math.hypot((x - width / 2) / (width / 2), (y - height / 2) / (height / 2))
        strength = max(0.0, 1 - abs(r - ring) / (1 - ring)) if r < 1 else 0.0
        return to_bytes((WARM_WHITE[0], WARM_WHITE[1], WARM_WHITE[2], strength * strength))
    return pixel


def ring_burst(size, step, steps):
    """A gold ring bursting outwards with eight sparks, fading as it grows."""
    c = size / 2
    t = step / (steps - 1)
    radius = c * (0.25 + 0.65 * t)
    width = size * (0.06 - 0.035 * t)
    fade = 1 - 0.8 * t

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, GOLD, coverage(abs(r - radius) - width) * fade)
        angle = math.atan2(y - c, x - c)
        nearest = round(angle / (math.pi / 4)) * (math.pi / 4)
        sx, sy = c + math.cos(nearest) * radius * 1.12, c + math.sin(nearest) * radius * 1.12
        spark = math.hypot(x - sx, y - sy) - size * 0.03 * (1 - 0.5 * t)
        return to_bytes(over(out, WARM_WHITE, coverage(spark) * fade))
    return pixel


def star_flare(size, step, steps):
    """A four-pointed star that flares up, turns and fades."""
    c = size / 2
    t = step / (steps - 1)
    reach = c * (0.3 + 0.6 * math.sin(math.pi * min(1.0, t * 1.3) / 2))
    fade = 1.0 if t < 0.6 else 1 - (t - 0.6) / 0.4 * 0.9
    turn = t * math.pi / 4

    def pixel(x, y):
        dx, dy = x - c, y - c
        rx = dx * math.cos(turn) + dy * math.sin(turn)
        ry = -dx * math.sin(turn) + dy * math.cos(turn)
        # The star: where |x|·|y| stays small along the two axes.
        star = (abs(rx) * abs(ry)) ** 0.5 + math.hypot(rx, ry) * 0.25 - reach * 0.35
        core = math.hypot(dx, dy) - size * 0.08
        out = over(CLEAR, GOLD, coverage(star) * fade)
        return to_bytes(over(out, WARM_WHITE, coverage(core) * fade))
    return pixel


def sparkle(size, turn, slim):
    """A small glint: a four-pointed star with a bright core; `slim` thins its rays."""
    c = size / 2
    angle = math.radians(turn)

    def pixel(x, y):
        dx, dy = x - c, y - c
        rx = dx * math.cos(angle) + dy * math.sin(angle)
        ry = -dx * math.sin(angle) + dy * math.cos(angle)
        star = (abs(rx) * abs(ry)) ** 0.5 * slim + math.hypot(rx, ry) * 0.22 - c * 0.3
        core = math.hypot(dx, dy) - size * 0.09
        glow = max(0.0, 1 - math.hypot(dx, dy) / c) ** 2 * 0.35
        out = over(CLEAR, GOLD, glow)
        out = over(out, GOLD, coverage(star))
        return to_bytes(over(out, WARM_WHITE, coverage(core)))
    return pixel


def as_bytes(pixel):
    """Wraps a pixel function that returns float RGBA tuples."""
    def wrapped(x, y):
        value = pixel(x, y)
        return value if isinstance(value, bytes) else to_bytes(value)
    return wrapped


def frames():
    yield "new_ability_green_button", 128, 128, disc_button(128, (120, 214, 110), DEEP_LEAF)
    yield "new_ability_upgrade_button", 128, 128, disc_button(128, (246, 214, 120), DARK_GOLD)
    yield "new_char_round_stone_frame", 144, 144, stone_ring(144)
    yield "window-gfx", 400, 88, banner(400, 88)
    yield "bg_glow", 256, 128, soft_glow(256, 128)
    yield "new_char_round_glow", 192, 192, soft_glow(192, 192, ring=0.7)
    for n in range(8):
        yield "new_char_0.%02d" % n, 160, 160, ring_burst(160, n, 8)
    for n in range(9):
        yield "new_ability_0.%02d" % n, 160, 160, star_flare(160, n, 9)
    for n, (size, turn, slim) in enumerate(((48, 0, 1.0), (40, 45, 1.0), (48, 20, 1.6), (32, 0, 1.3)), 1):
        yield "sparkle_%02d" % n, size, size, sparkle(size, turn, slim)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_sheet(os.path.join(sys.argv[1], "gfx", "reward_screen"), "effects",
                ((name, w, h, as_bytes(pixel)) for name, w, h, pixel in frames()), SHEET_WIDTH)


if __name__ == "__main__":
    main()
