#!/usr/bin/env python3
"""Draws the arena reward box's own pictures into the sheet "gfx/reward_screen/arena_reward.png"
with its text atlas, at twice their size in points: the two long buttons (normal and pressed),
the check mark in colour and grey, the rewind icon in colour and grey with its gold coins, the
shine behind a card, the five gold piles ("icon_gold_s" to "_xxl"), the panel's two decorations,
the devil skull over it and the empty corner holder.

Usage: tools/make_arena_reward_images.py RESOURCE_DIR
"""
import math
import os
import sys

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance
from make_bar_images import BRONZE, CLEAR, DARK, DEEP_RED, INK, rounded_box, vertical
from sheet_writer import write_point_sheet

SCALE = 2
GREEN = (72, 176, 80)
DEEP_GREEN = (28, 96, 40)
GREY = (150, 150, 150)
DEEP_GREY = (84, 84, 84)
STONE = (132, 128, 120)
DARK_STONE = (72, 70, 66)
BONE = (232, 224, 204)
BONE_SHADE = (176, 164, 140)
COIN = (246, 204, 82)
COIN_SHADE = (178, 124, 30)


def long_button(w, h, face, shade, pressed):
    """A stone bar with a bronze rim; pressed, it is darker and sits a little lower."""
    def pixel(x, y):
        y = y - (SCALE if pressed else 0)
        d = rounded_box(x, y, w, h - SCALE, (h - SCALE) / 2)
        t = max(0.0, min(1.0, y / h))
        colour = vertical(face, shade, t)
        if pressed:
            colour = tuple(c * 0.8 for c in colour)
        out = over(CLEAR, colour, coverage(d))
        return over(out, vertical(GOLD, BRONZE, t), coverage(max(d, -d - 1.5 * SCALE)))
    return pixel


def check_mark(size, colour):
    def pixel(x, y):
        u = size / 10
        d = min(segment_distance(x, y, 2 * u, 5 * u, 4 * u, 7.5 * u),
                segment_distance(x, y, 4 * u, 7.5 * u, 8 * u, 2.5 * u)) - 0.9 * u
        out = over(CLEAR, INK, coverage(d - 0.6 * u) * 0.8)
        return over(out, colour, coverage(d))
    return pixel


def rewind(size, colour):
    """Two triangles pointing left."""
    def pixel(x, y):
        u = size / 10
        c = size / 2

        def triangle(tip):
            # A triangle with its tip at (tip, c), 3.5 units wide and 6 tall.
            dx = x - tip
            inside = max(-dx, dx - 3.5 * u, abs(y - c) - dx * 3 / 3.5)
            return inside
        d = min(triangle(1.5 * u), triangle(5 * u))
        out = over(CLEAR, INK, coverage(d - 0.6 * u) * 0.8)
        return over(out, colour, coverage(d))
    return pixel


def coins(size, face, shade):
    """A small stack of coins."""
    def pixel(x, y):
        out = CLEAR
        for i in range(3):
            cy = size * (0.7 - 0.18 * i)
            d = math.hypot((x - size / 2) / 1.0, (y - cy) * 2.2) - size * 0.4
            out = over(out, shade, coverage(d))
            out = over(out, face, coverage(d + SCALE))
        return out
    return pixel


def card_shine(w, h, margin):
    """A soft golden light round a card."""
    def pixel(x, y):
        d = rounded_box(x - margin, y - margin, w - 2 * margin, h - 2 * margin, 8 * SCALE)
        strength = max(0.0, min(1.0, 1 - d / margin)) ** 2
        return (255, 220, 120, strength)
    return pixel


def gold_pile(w, h, count):
    """`count` coins heaped up: more coins, a bigger pile."""
    rows = []
    per_row = max(1, int(math.ceil(math.sqrt(count))))
    for i in range(count):
        row = i // per_row
        column = i % per_row
        in_row = min(per_row, count - row * per_row)
        rows.append((0.5 + (column - (in_row - 1) / 2) * 0.22, 0.72 - row * 0.16))
    radius = w * 0.16

    def pixel(x, y):
        out = CLEAR
        for cx, cy in rows:
            d = math.hypot(x - cx * w, (y - cy * h) * 1.6) - radius
            out = over(out, COIN_SHADE, coverage(d))
            out = over(out, COIN, coverage(d + 1.5 * SCALE))
            shine = math.hypot(x - cx * w + radius * 0.3, (y - cy * h + radius * 0.2) * 1.6) - radius * 0.25
            out = over(out, WHITE, coverage(shine) * 0.5)
        return out
    return pixel


def deco_top(w, h):
    """A bronze point under the panel's bottom edge (the picture's rows run downwards)."""
    def pixel(x, y):
        c = w / 2
        d = max(abs(x - c) / (w / 2) * h - (h - y), -y)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / h), coverage(d))
        inner = max(abs(x - c) / (w / 2) * h - (h - y) + 2 * SCALE, 2 * SCALE - y)
        return over(out, DARK_STONE, coverage(inner) * 0.7)
    return pixel


def deco_bottom(w, h):
    """A bronze crest over the panel's top edge."""
    def pixel(x, y):
        c = w / 2
        d = max(abs(x - c) / (w / 2) * h - y, y - h)
        out = over(CLEAR, vertical(BRONZE, GOLD, y / h), coverage(d))
        return over(out, INK, coverage(abs(x - c) - SCALE) * coverage(d + 2 * SCALE) * 0.6)
    return pixel


def devil_skull(w, h):
    """A horned bone skull."""
    def pixel(x, y):
        c = w / 2
        skull = math.hypot((x - c) / (w * 0.3), (y - h * 0.55) / (h * 0.32)) - 1
        jaw = rounded_box(x - w * 0.32, y - h * 0.7, w * 0.36, h * 0.22, 3 * SCALE)
        horn_l = segment_distance(x, y, w * 0.28, h * 0.35, w * 0.08, h * 0.05) - w * 0.05
        horn_r = segment_distance(x, y, w * 0.72, h * 0.35, w * 0.92, h * 0.05) - w * 0.05
        d = min(skull * w * 0.3, jaw)
        out = over(CLEAR, vertical(BONE_SHADE, DEEP_RED, 0.2), coverage(min(horn_l, horn_r)))
        out = over(out, vertical(BONE, BONE_SHADE, y / h), coverage(d))
        eyes = min(math.hypot(x - w * 0.38, y - h * 0.55), math.hypot(x - w * 0.62, y - h * 0.55)) - w * 0.08
        return over(out, INK, coverage(eyes))
    return pixel


def corner_holder(w, h):
    """The battle HUD's corner piece without a socket: a stone quarter with a bronze rim."""
    def pixel(x, y):
        r = math.hypot(w - x, h - y)
        d = r - min(w, h) * 0.95
        out = over(CLEAR, vertical(STONE, DARK_STONE, y / h), coverage(d))
        return over(out, vertical(GOLD, BRONZE, y / h), coverage(max(d, -d - 1.5 * SCALE)))
    return pixel


def frames():
    yield "but_long_1_00", 110, 30, lambda w, h: long_button(w, h, STONE, DARK_STONE, False)
    yield "but_long_1_01", 110, 30, lambda w, h: long_button(w, h, STONE, DARK_STONE, True)
    yield "but_long_2_00", 110, 30, lambda w, h: long_button(w, h, GREEN, DEEP_GREEN, False)
    yield "but_long_2_01", 110, 30, lambda w, h: long_button(w, h, GREEN, DEEP_GREEN, True)
    yield "but_check", 24, 24, lambda w, h: check_mark(w, WHITE)
    yield "but_check_bw", 24, 24, lambda w, h: check_mark(w, GREY)
    yield "icon_rewind_00", 24, 24, lambda w, h: rewind(w, WHITE)
    yield "icon_rewind_02", 24, 24, lambda w, h: rewind(w, GREY)
    yield "hud_rewind_gold_01", 14, 14, lambda w, h: coins(w, COIN, COIN_SHADE)
    yield "hud_rewind_gold_02", 14, 14, lambda w, h: coins(w, GREY, DEEP_GREY)
    yield "card_shine_back", 96, 120, lambda w, h: card_shine(w, h, 10 * SCALE)
    for size, count in (("s", 1), ("m", 3), ("l", 5), ("xl", 7), ("xxl", 10)):
        yield "icon_gold_" + size, 40, 40, lambda w, h, count=count: gold_pile(w, h, count)
    yield "popup_deco_01", 60, 16, deco_top
    yield "popup_deco_02", 60, 14, deco_bottom
    yield "devil_skull_00", 40, 40, devil_skull
    yield "hud_ingame_right_noholder", 44, 44, corner_holder


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_point_sheet(os.path.join(sys.argv[1], "gfx", "reward_screen"), "arena_reward", frames(), SCALE)


if __name__ == "__main__":
    main()
