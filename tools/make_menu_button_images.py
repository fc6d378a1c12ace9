#!/usr/bin/env python3
"""The main menu's own pictures for the menu sheet "gfx/menu/menu.png": the nine small round
buttons along the bottom edge (social links, news, leaderboards, achievements, cutscene replay,
options and shop), each a bronze-ringed disc with a white sign, and the "new" badge of the big
buttons. make_selection_images.py writes them into the sheet with its own frames.
"""
import math

from make_ad_images import GOLD, WHITE, coverage, over
from make_bar_images import CLEAR, DEEP_RED, RED
from make_popup_images import BLUE, CRIMSON, DEEP_BLUE, DEEP_GREEN, GREEN
from make_selection_images import round_glyph_button

BUTTON = 36  # points
PURPLE = (150, 72, 170)
DEEP_PURPLE = (70, 24, 90)
AMBER = (222, 150, 40)
DEEP_AMBER = (130, 70, 16)
SLATE = (96, 104, 116)
DEEP_SLATE = (40, 44, 54)


def box(dx, dy, cx, cy, hw, hh):
    return max(abs(dx - cx) - hw, abs(dy - cy) - hh)


def letter_f(dx, dy, s):
    stem = box(dx, dy, -s * 0.04, -s * 0.02, s * 0.06, s * 0.28)
    top = box(dx, dy, s * 0.08, -s * 0.24, s * 0.14, s * 0.05)
    bar = box(dx, dy, s * 0.04, -s * 0.02, s * 0.12, s * 0.05)
    return min(stem, top, bar)


def play_sign(dx, dy, s):
    frame = abs(box(dx, dy, 0, 0, s * 0.26, s * 0.19)) - s * 0.035
    mark = max(-dx - s * 0.08, dx * 0.5 + abs(dy) - s * 0.08)
    return min(frame, mark)


def camera(dx, dy, s):
    frame = abs(box(dx, dy, 0, 0, s * 0.22, s * 0.22)) - s * 0.035
    lens = abs(math.hypot(dx, dy) - s * 0.1) - s * 0.035
    return min(frame, lens)


def envelope(dx, dy, s):
    frame = abs(box(dx, dy, 0, 0, s * 0.26, s * 0.18)) - s * 0.03
    fold = max(abs(abs(dx) * 0.7 - (dy + s * 0.18) * 1.0) - s * 0.03, dy - s * 0.02, abs(dx) - s * 0.26)
    return min(frame, fold)


def bars(dx, dy, s):
    return min(box(dx, dy, -s * 0.16, s * 0.1, s * 0.05, s * 0.12), box(dx, dy, 0, 0, s * 0.05, s * 0.22),
               box(dx, dy, s * 0.16, s * 0.06, s * 0.05, s * 0.16))


def star(dx, dy, s):
    angle = math.atan2(dx, -dy)
    r = math.hypot(dx, dy)
    spike = 0.5 + 0.5 * math.cos(5 * angle)
    return r - s * (0.12 + 0.16 * spike ** 2)


def replay(dx, dy, s):
    r = math.hypot(dx, dy)
    ring = abs(r - s * 0.2) - s * 0.04
    gap = -(dx - s * 0.02) if dy < 0 else 1.0
    head = max(dy - s * 0.02, abs(dx - s * 0.2) + dy * 0.9 - s * 0.04, -dy - s * 0.16)
    return min(max(ring, gap if dx > 0 and dy < 0 else -1.0), head)


def gear(dx, dy, s):
    angle = math.atan2(dy, dx)
    r = math.hypot(dx, dy)
    teeth = s * (0.2 + 0.06 * (1 if math.cos(8 * angle) > 0 else 0))
    return max(r - teeth, s * 0.08 - r)


def coin(dx, dy, s):
    disc = math.hypot(dx, dy) - s * 0.22
    slot = box(dx, dy, 0, 0, s * 0.035, s * 0.12)
    return max(disc, -slot)


def new_badge(w, h):
    """A crimson star-burst with a gold rim and a white dot: "something new here"."""
    c = w / 2

    def pixel(x, y):
        angle = math.atan2(y - c, x - c)
        r = math.hypot(x - c, y - c)
        edge = r - c * (0.82 + 0.12 * math.cos(12 * angle))
        out = over(CLEAR, GOLD, coverage(edge))
        out = over(out, RED if y < c else DEEP_RED, coverage(edge + 2))
        return over(out, WHITE, coverage(r - c * 0.22))
    return pixel


def menu_button_frames():
    """Frame name, width and height in points, maker of the pixel function."""
    buttons = (
        ("menu_but_fb", BLUE, DEEP_BLUE, letter_f),
        ("menu_but_youtube", CRIMSON, DEEP_RED, play_sign),
        ("menu_but_instagram", PURPLE, DEEP_PURPLE, camera),
        ("menu_but_newsletter", AMBER, DEEP_AMBER, envelope),
        ("menu_but_leaderboards", GREEN, DEEP_GREEN, bars),
        ("menu_but_achievements", AMBER, DEEP_AMBER, star),
        ("menu_but_replay", BLUE, DEEP_BLUE, replay),
        ("menu_but_options", SLATE, DEEP_SLATE, gear),
        ("menu_but_purchase", GREEN, DEEP_GREEN, coin),
    )
    for name, face, shade, glyph in buttons:
        yield name, BUTTON, BUTTON, (lambda f, sh, g: lambda w, h: round_glyph_button(w, f, sh, g, False))(face, shade, glyph)
    yield "ktz_but_new", 16, 16, new_badge
