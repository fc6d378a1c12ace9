#!/usr/bin/env python3
"""The shop's pictures, drawn into the shared menu sheet by make_popup_images.py: the catalogue's
icons (page like, free gold, the five gold packs, double experience, double regeneration,
restoring purchases, healing the whole party), the potion and fifth-slot offers with the five-potions badge, the progress
dot, the purchased banner and its check, the grey long button, the small cancel button of an
offer, the revive picture, and the selection screens' red backdrop, ornament and back button.
"""
import math

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance
from make_bar_images import BRONZE, CLEAR, DARK, DEEP_RED, INK, RED, rounded_box, vertical
from make_popup_images import (BLUE, CRIMSON, DEEP_BLUE, DEEP_GREEN, GREEN, PAPER, PAPER_SHADE, SCALE,
                               glyph_distance, panel, round_button)

GREY = (150, 150, 150)
DEEP_GREY = (90, 90, 90)
LIGHT_GOLD = (255, 236, 150)


def disc(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def coin_at(out, x, y, cx, cy, r):
    """A gold coin with a lighter inner ring over `out`."""
    d = disc(x, y, cx, cy, r)
    out = over(out, INK, coverage(d - 1) * 0.5)
    out = over(out, vertical(LIGHT_GOLD, BRONZE, (y - cy + r) / (2 * r)), coverage(d))
    return over(out, LIGHT_GOLD, coverage(abs(d + r * 0.45) - r * 0.08) * coverage(d))


def coins(size, count):
    """A pile of coins in rows, each row one coin shorter: the bigger the pack the higher the pile."""
    base = 1
    while base * (base + 1) // 2 < count:
        base += 1
    r = min(size * 0.22, size / (1.5 * base + 1.2))
    places = []
    row, left = 0, count
    while left > 0:
        in_row = min(left, base - row)
        for i in range(in_row):
            places.append((size / 2 + (i - (in_row - 1) / 2) * r * 1.5, size - r - 2 - row * r * 1.2))
        left -= in_row
        row += 1

    def pixel(x, y):
        out = CLEAR
        for cx, cy in places:
            out = coin_at(out, x, y, cx, cy, r)
        return out
    return pixel


def star_distance(x, y, cx, cy, r, inner=0.45):
    """Signed distance to a five-pointed star of outer radius r, one point up."""
    k1 = (0.809016994375, -0.587785252292)
    k2 = (-k1[0], k1[1])
    px, py = abs(x - cx), cy - y
    for k in (k1, k2):
        d = max(px * k[0] + py * k[1], 0.0)
        px, py = px - 2 * d * k[0], py - 2 * d * k[1]
    px = abs(px)
    py -= r
    bax, bay = inner * -k1[1], inner * k1[0] - 1
    h = max(0.0, min(r, (px * bax + py * bay) / (bax * bax + bay * bay)))
    dist = math.hypot(px - bax * h, py - bay * h)
    return dist if py * bax - px * bay > 0 else -dist


def free_gold(size):
    """A big coin with a white star: gold for nothing."""
    c = size / 2

    def pixel(x, y):
        out = coin_at(CLEAR, x, y, c, c, c * 0.85)
        return over(out, WHITE, coverage(star_distance(x, y, c, c * 1.05, size * 0.28)))
    return pixel


def heart_distance(x, y, cx, cy, s):
    """Signed distance (near the edge) to a heart of half-width s: two lobes over a point."""
    lobes = min(math.hypot(x - (cx - 0.5 * s), y - (cy - 0.25 * s)),
                math.hypot(x - (cx + 0.5 * s), y - (cy - 0.25 * s))) - 0.52 * s
    # The point: below the lobes' centres, its sides sloping in to (cx, cy + s).
    side = (abs(x - cx) * 0.78 + (y - cy) * 0.63) - 0.63 * s
    point = max(side, (cy - 0.25 * s) - y)
    return min(lobes, point)


def heart(size, face, plus):
    c = size / 2
    s = size * 0.36

    def pixel(x, y):
        d = heart_distance(x, y, c, c * 1.02, s)
        out = over(CLEAR, INK, coverage(d - 1.5) * 0.5)
        out = over(out, vertical(face, DEEP_RED, y / size), coverage(d))
        if plus:
            bar = min(max(abs(x - c) - size * 0.16, abs(y - c * 0.95) - size * 0.05),
                      max(abs(x - c) - size * 0.05, abs(y - c * 0.95) - size * 0.16))
            out = over(out, WHITE, coverage(bar))
        return out
    return pixel


def two_stars(size):
    """Two gold stars, the second behind: double experience."""
    def pixel(x, y):
        out = CLEAR
        for cx, cy, r in ((size * 0.64, size * 0.38, size * 0.26), (size * 0.4, size * 0.6, size * 0.34)):
            d = star_distance(x, y, cx, cy, r)
            out = over(out, INK, coverage(d - 1.5) * 0.5)
            out = over(out, vertical(LIGHT_GOLD, GOLD, y / size), coverage(d))
        return out
    return pixel


def circle_arrow(size):
    """Three quarters of a ring with an arrow head: restoring purchases."""
    c = size / 2
    r = size * 0.3

    def pixel(x, y):
        angle = math.atan2(y - c, x - c)
        ring = abs(math.hypot(x - c, y - c) - r) - size * 0.06
        if angle < -math.pi / 2 and angle > -math.pi:
            ring = max(ring, 1.0)
        tip_x, tip_y = c - r, c
        head = max(abs(x - tip_x) * 1.2 - (y - (tip_y - size * 0.16)), tip_y - y - size * 0.16, y - tip_y)
        d = min(ring, head)
        out = over(CLEAR, INK, coverage(d - 1.5) * 0.5)
        return over(out, vertical((120, 200, 120), DEEP_GREEN, y / size), coverage(d))
    return pixel


def potion(size, face, shade):
    """A round flask with a cork, filled with the potion's colour."""
    c = size / 2

    def pixel(x, y):
        body = disc(x, y, c, size * 0.62, size * 0.3)
        neck = max(abs(x - c) - size * 0.09, abs(y - size * 0.28) - size * 0.1)
        glass = min(body, neck)
        cork = max(abs(x - c) - size * 0.11, abs(y - size * 0.14) - size * 0.06)
        out = over(CLEAR, INK, coverage(glass - 1.5) * 0.6)
        out = over(out, (220, 230, 236), coverage(glass))
        liquid = max(body + 2, size * 0.52 - y)
        out = over(out, vertical(face, shade, (y - size * 0.5) / (size * 0.45)), coverage(liquid))
        shine = disc(x, y, c - size * 0.12, size * 0.56, size * 0.05)
        out = over(out, WHITE, coverage(shine) * 0.7)
        return over(out, vertical((170, 120, 70), (110, 70, 40), y / size), coverage(cork))
    return pixel


def five_badge(w, h):
    """A bronze plate with five small potion dots: the offer brings five potions."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, h / 2)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / h), coverage(d))
        for i in range(5):
            out = over(out, WHITE, coverage(disc(x, y, w * (0.18 + 0.16 * i), h / 2, h * 0.16)))
        return out
    return pixel


def new_slot(size):
    """An empty stone slot with a green plus: the fifth party slot."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / size), coverage(r - (c - 1)))
        out = over(out, vertical(DARK, INK, y / size), coverage(r - (c - size * 0.1)))
        bar = min(max(abs(x - c) - size * 0.22, abs(y - c) - size * 0.07),
                  max(abs(x - c) - size * 0.07, abs(y - c) - size * 0.22))
        return over(out, vertical((120, 210, 110), GREEN, y / size), coverage(bar))
    return pixel


def thumb_heart(size):
    """A white heart on a blue disc: the page-like reward."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / size), coverage(r - (c - 1)))
        out = over(out, vertical(BLUE, DEEP_BLUE, y / size), coverage(r - (c - size * 0.08)))
        return over(out, WHITE, coverage(heart_distance(x, y, c, c * 1.02, size * 0.26)))
    return pixel


def dot(size):
    def pixel(x, y):
        d = disc(x, y, size / 2, size / 2, size / 2 - 1)
        return over(CLEAR, vertical(LIGHT_GOLD, GOLD, y / size), coverage(d))
    return pixel


def purchased_banner(w, h):
    """A green ribbon with notched ends under the bought card's title."""
    def pixel(x, y):
        notch = min(x, w - x) - abs(y - h / 2) * 0.5
        d = max(abs(y - h / 2) - h / 2 + 1, -notch)
        out = over(CLEAR, vertical(GREEN, DEEP_GREEN, y / h), coverage(d))
        return over(out, GOLD, coverage(max(d, -d - 2)))
    return pixel


def check_mark(size):
    def pixel(x, y):
        d = glyph_distance("check", x, y, size / 2, size / 32)
        out = over(CLEAR, INK, coverage(d - 1.5) * 0.5)
        return over(out, WHITE, coverage(d))
    return pixel


def red_backdrop(w, h):
    """Red cloth without a rim, darker at the bottom; stretched over a whole screen."""
    def pixel(x, y):
        return vertical(RED, DEEP_RED, y / h) + (1.0,)
    return pixel


def ornament(w, h):
    """A bronze scroll: a tapering line along the bottom that curls up at its outer (left) end."""
    def pixel(x, y):
        t = x / w
        line = abs(y - (h - h * 0.2)) - (h * 0.08) * (1 - t * 0.7)
        curl_c = (h * 0.55, h * 0.5)
        curl = abs(math.hypot(x - curl_c[0], y - curl_c[1]) - h * 0.3) - h * 0.07
        curl = max(curl, curl_c[1] - y - h * 0.3 if x > curl_c[0] else curl)
        leaf = max(abs(x - w * 0.55) * 0.6 + abs(y - h * 0.55) - h * 0.2, -1e9)
        d = min(line, curl, leaf)
        out = over(CLEAR, INK, coverage(d - 1.5) * 0.5)
        return over(out, vertical(GOLD, BRONZE, y / h), coverage(d))
    return pixel


def back_button(size, pressed):
    """The play button's look with the arrow pointing left."""
    play = round_button(size, BLUE, DEEP_BLUE, "", pressed)
    c = size / 2
    u = size / 32
    dim = 0.7 if pressed else 1.0

    def pixel(x, y):
        return over(play(x, y), WHITE, coverage(glyph_distance("play", size - x, y, c, u)) * dim)
    return pixel


def shop_frames():
    """Frame name, width and height in points, pixel function maker, as make_popup_images wants."""
    yield "long_button_grey", 100, 30, lambda w, h: panel(w, h, GREY, DEEP_GREY, 2 * SCALE, 12 * SCALE)
    yield "shop_progress_01", 10, 10, lambda w, h: dot(w)
    yield "shop_purchased_banner", 100, 26, lambda w, h: purchased_banner(w, h)
    yield "shop_purchased_check", 20, 20, lambda w, h: check_mark(w)
    yield "shop_offer_hp_potion", 48, 48, lambda w, h: potion(w, (214, 40, 36), DEEP_RED)
    yield "shop_offer_mana_potion", 48, 48, lambda w, h: potion(w, (64, 120, 220), DEEP_BLUE)
    yield "shop_offer_5x_potion", 26, 10, lambda w, h: five_badge(w, h)
    yield "new_slo", 48, 48, lambda w, h: new_slot(w)
    yield "shop_like", 48, 48, lambda w, h: thumb_heart(w)
    yield "gold_free", 48, 48, lambda w, h: free_gold(w)
    for name, count in (("gold_small", 1), ("gold_medium", 3), ("gold_large", 6), ("gold_extralarge", 9),
                        ("gold_huge", 12)):
        yield name, 48, 48, (lambda n: lambda w, h: coins(w, n))(count)
    yield "double_xp", 48, 48, lambda w, h: two_stars(w)
    yield "health_regeneration", 48, 48, lambda w, h: heart(w, (220, 50, 60), True)
    yield "heal_all", 48, 48, lambda w, h: heart(w, (240, 120, 130), True)
    yield "restore_transaction", 48, 48, lambda w, h: circle_arrow(w)
    yield "rewiev_picture", 44, 44, lambda w, h: heart(w, (236, 200, 120), True)
    for state in ("out", "in"):
        yield ("hud_button_offer_cancel_" + state, 22, 22,
               (lambda p: lambda w, h: round_button(w, CRIMSON, DEEP_RED, "cancel", p))(state == "in"))
        yield "hud_button_back_" + state, 36, 36, (lambda p: lambda w, h: back_button(w, p))(state == "in")
    yield "red_without_frame512x512", 64, 64, lambda w, h: red_backdrop(w, h)
    yield "hud_ingame_decor", 120, 30, lambda w, h: ornament(w, h)
