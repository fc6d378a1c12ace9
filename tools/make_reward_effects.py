#!/usr/bin/env python3
"""Draws the pictures of the level end's new-abilities effect into one sprite sheet,
"gfx/reward_screen/effects.png" with its text atlas "effects.atlas", at twice their size in
points: the green round button and its upgraded (gold) look, the stone ring around it and its
variant with a socket for a portrait, the banner ("window-gfx") with its glows ("bg_glow",
"window_glow"), the round glow, the arena icon, two spark animations ("new_char_0.00" to ".07",
a ring bursting outwards, and "new_ability_0.00" to ".08", a star that flares and fades), the
level-up's three fire bursts ("fire_l_0.00", "fire_r_0.00", "fire_center_0.00" to ".07"), the
experience bar and its fill, the reward screens' sparkles ("sparkle_01" to "_04"), and the level
end's reward panel: corners, chains, replay button, bar frame, level and experience plates, the
card with its value boxes and check marks, and the light behind a flying number.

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
DARK_WOOD = (78, 50, 30)
DARK_GOLD = (150, 108, 40)
LEAF = (64, 168, 72)
DEEP_LEAF = (24, 92, 40)
STONE = (132, 128, 120)
DARK_STONE = (72, 70, 66)
WARM_WHITE = (255, 244, 210)
EMBER = (178, 34, 18)
FLAME = (244, 120, 28)
STEEL = (196, 204, 214)
DARK_STEEL = (92, 100, 116)
XP_BLUE = (86, 150, 232)
XP_DEEP = (28, 60, 140)
FIRE_FRAMES = 8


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


def banner(width, height, paper=None):
    """A banner with rounded ends and a gold border, cream unless `paper` names its fill."""
    paper = paper or CREAM
    def pixel(x, y):
        half_w, half_h = width / 2 - 2, height / 2 - 2
        dx, dy = abs(x - width / 2), abs(y - height / 2)
        corner = half_h * 0.6
        qx, qy = max(dx - (half_w - corner), 0), max(dy - (half_h - corner), 0)
        inside = math.hypot(qx, qy) - corner + min(max(dx - (half_w - corner), dy - (half_h - corner)), 0)
        out = over(CLEAR, DARK_GOLD, coverage(inside))
        out = over(out, GOLD, coverage(inside + 2))
        t = y / height
        fill = tuple(paper[i] * (1 - 0.12 * t) for i in range(3))
        return over(out, fill, coverage(inside + 5))
    return pixel


def socket_ring(size, socket_x, socket_y, socket_radius):
    """The stone ring with a small second ring at (socket_x, socket_y), counted from the bottom
    left, that frames a portrait behind it."""
    ring = stone_ring(size)
    c = size / 2
    outer, inner = socket_radius, socket_radius - size * 0.05

    def pixel(x, y):
        out = ring(x, y)
        r = math.hypot(x - socket_x, (size - y) - socket_y)
        band = max(r - outer, inner - r)
        # The big ring's band does not run through the socket's opening.
        out = (out[0], out[1], out[2], out[3] * (1 - coverage(r - inner)))
        shade = 0.5 + 0.5 * ((c - x) + (c - y)) / (size * 0.75)
        colour = tuple(DARK_STONE[i] + (STONE[i] - DARK_STONE[i]) * max(0.0, min(1.0, shade)) for i in range(3))
        return over(out, colour, coverage(band))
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


def arena_icon(size):
    """Two crossed swords over a round red shield."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, DARK_GOLD, coverage(r - c * 0.78))
        out = over(out, (150, 36, 30), coverage(r - c * 0.72))
        out = over(out, GOLD, coverage(abs(r - c * 0.5) - 1.2) * 0.8)
        for sign in (1, -1):
            # Blade from the lower corner to the upper one, guard and grip near the bottom.
            ax, ay = c - sign * c * 0.62, c + c * 0.62
            bx, by = c + sign * c * 0.72, c - c * 0.72
            blade = segment_distance(x, y, ax + (bx - ax) * 0.25, ay + (by - ay) * 0.25, bx, by) - size * 0.045
            out = over(out, DARK_STEEL, coverage(blade - 1.0))
            out = over(out, STEEL, coverage(blade + 0.5))
            gx_, gy_ = ax + (bx - ax) * 0.25, ay + (by - ay) * 0.25
            guard = segment_distance(x, y, gx_ - sign * size * 0.09, gy_ - size * 0.09,
                                     gx_ + sign * size * 0.09, gy_ + size * 0.09) - size * 0.03
            out = over(out, GOLD, coverage(guard))
            grip = segment_distance(x, y, ax, ay, gx_, gy_) - size * 0.03
            out = over(out, (96, 60, 30), coverage(grip))
        return out
    return pixel


def bar(width, height, light, dark, rim):
    """A rounded bar lit from above; with `rim` a dark border round it (the bar's bed)."""
    def pixel(x, y):
        radius = height / 2 - 1
        qx = max(abs(x - width / 2) - (width / 2 - 1 - radius), 0)
        inside = math.hypot(qx, y - height / 2) - radius
        t = y / height
        body = tuple(light[i] * (1 - t) + dark[i] * t for i in range(3))
        if rim:
            out = over(CLEAR, (30, 26, 22), coverage(inside))
            return over(out, body, coverage(inside + 3))
        out = over(CLEAR, body, coverage(inside))
        shine = abs(y - height * 0.3) - height * 0.1
        return over(out, WHITE, coverage(shine) * coverage(inside + 2) * 0.35)
    return pixel


def fire_tongue(width, height, step, steps):
    """A burst of fire from the right edge towards the left: it leaps out, flickers and dies."""
    t = step / (steps - 1)
    reach = width * (0.35 + 0.6 * math.sin(math.pi * min(1.0, t * 1.6) / 2))
    fade = 1.0 if t < 0.5 else 1 - (t - 0.5) / 0.5 * 0.95
    c = height / 2

    def pixel(x, y):
        along = (width - x) / max(reach, 1.0)  # 0 at the root, 1 at the tip
        if along >= 1:
            return CLEAR
        flicker = math.sin(along * 9 + step * 1.7) * 0.12 + math.sin(along * 23 - step * 2.3) * 0.05
        half = c * 0.8 * max(0.0, 1 - along) ** 0.6 * (1 + flicker)
        edge = abs(y - c - flicker * c * 0.5) - half
        body = coverage(edge / 2)
        if body <= 0:
            return CLEAR
        heat = max(0.0, 1 - abs(y - c) / max(half, 1.0)) * max(0.0, 1 - along)
        colour = EMBER
        colour = tuple(colour[i] + (FLAME[i] - colour[i]) * min(1.0, heat * 2) for i in range(3))
        colour = tuple(colour[i] + (WARM_WHITE[i] - colour[i]) * max(0.0, heat * 2 - 1) for i in range(3))
        return (colour[0], colour[1], colour[2], body * fade * min(1.0, 0.4 + heat * 1.5))
    return pixel


def mirrored(width, pixel):
    return lambda x, y: pixel(width - x, y)


def fire_column(width, height, step, steps):
    """A burst of fire rising from the bottom middle."""
    tongue = fire_tongue(height, width, step, steps)

    def pixel(x, y):
        # The tongue grows from its right edge; turned, from the bottom edge upwards, whose
        # last fifth fades so that the column has no hard foot.
        r, g, b, a = tongue(y, x)
        return (r, g, b, a * min(1.0, (height - y) / (height * 0.2)))
    return pixel


def as_bytes(pixel):
    """Wraps a pixel function that returns float RGBA tuples."""
    def wrapped(x, y):
        value = pixel(x, y)
        return value if isinstance(value, bytes) else to_bytes(value)
    return wrapped


def corner_ornament(size):
    """A gold bracket in the bottom right corner with a curl at each end."""
    def pixel(x, y):
        far = size - 4
        arm = min(segment_distance(x, y, size * 0.15, far, far, far), segment_distance(x, y, far, size * 0.15, far, far))
        curl = min(abs(math.hypot(x - size * 0.15, y - (far - 5)) - 5), abs(math.hypot(x - (far - 5), y - size * 0.15) - 5))
        out = over(CLEAR, DARK_GOLD, coverage(min(arm, curl) - 3.0))
        return over(out, GOLD, coverage(min(arm, curl) - 1.5))
    return pixel


def chain_links(width, height):
    """Iron links hanging one below the other, every second seen from the side."""
    link = width * 1.4

    def pixel(x, y):
        index = int(y // link)
        cy = index * link + link / 2
        if index % 2:
            d = abs(x - width / 2) - width * 0.12
            d = max(d, abs(y - cy) - link * 0.55)
        else:
            rx, ry = width / 2 - 2, link * 0.55
            r = math.hypot((x - width / 2) / rx, (y - cy) / ry)
            d = abs(r - 0.75) * min(rx, ry) - width * 0.1
        out = over(CLEAR, DARK_STEEL, coverage(d - 1.0))
        return over(out, STEEL, coverage(d + 0.5))
    return pixel


def hollow_frame(width, height, border):
    """A dark rounded frame of the given border around an empty middle."""
    def pixel(x, y):
        radius = height / 2 - 1
        qx = max(abs(x - width / 2) - (width / 2 - 1 - radius), 0)
        inside = math.hypot(qx, y - height / 2) - radius
        band = max(inside, -inside - border)
        out = over(CLEAR, (30, 26, 22), coverage(band))
        return over(out, DARK_GOLD, coverage(band + 2) * 0.8)
    return pixel


def mark(size, ok):
    """A green check or a red cross, drawn with a brush of a tenth of the size."""
    def pixel(x, y):
        if ok:
            d = min(segment_distance(x, y, size * 0.2, size * 0.5, size * 0.42, size * 0.75),
                    segment_distance(x, y, size * 0.42, size * 0.75, size * 0.82, size * 0.22))
            colour = LEAF
        else:
            d = min(segment_distance(x, y, size * 0.22, size * 0.22, size * 0.78, size * 0.78),
                    segment_distance(x, y, size * 0.78, size * 0.22, size * 0.22, size * 0.78))
            colour = EMBER
        out = over(CLEAR, (20, 16, 12), coverage(d - size * 0.1))
        return over(out, colour, coverage(d - size * 0.07))
    return pixel


def frames():
    yield "new_ability_green_button", 128, 128, disc_button(128, (120, 214, 110), DEEP_LEAF)
    yield "new_ability_upgrade_button", 128, 128, disc_button(128, (246, 214, 120), DARK_GOLD)
    yield "new_char_round_stone_frame", 144, 144, stone_ring(144)
    # The portrait sits at (55, 18) points of the frame, the level badge at (62, 62).
    yield "new_char_round_stone_frame_skill", 144, 144, socket_ring(144, 110, 36, 22)
    yield "arena_unlock_icon", 104, 104, arena_icon(104)
    yield "window-gfx", 400, 88, banner(400, 88)
    yield "bg_glow", 256, 128, soft_glow(256, 128)
    yield "new_char_round_glow", 192, 192, soft_glow(192, 192, ring=0.7)
    yield "window_glow", 440, 128, soft_glow(440, 128, ring=0.55)
    yield "xp_bar_bg", 376, 40, bar(376, 40, (70, 62, 54), (40, 34, 30), rim=True)
    yield "xp_bar", 360, 24, bar(360, 24, XP_BLUE, XP_DEEP, rim=False)
    # The level end's reward panel, its card and its buttons.
    yield "corner_deko", 48, 48, corner_ornament(48)
    yield "chain", 20, 84, chain_links(20, 84)
    yield "hud_replay_out", 96, 96, disc_button(96, (140, 190, 250), XP_DEEP)
    yield "hud_replay_in", 96, 96, disc_button(96, XP_BLUE, (16, 36, 90))
    yield "hud_long_round_button", 240, 80, bar(240, 80, LEAF, DEEP_LEAF, rim=True)
    yield "xp_bar_frame", 392, 56, hollow_frame(392, 56, 8)
    # The level's and the experience's plates carry light text: dark wood, not paper.
    yield "xp_bar_lvl_display", 140, 44, banner(140, 44, DARK_WOOD)
    yield "xp_display", 260, 36, banner(260, 36, DARK_WOOD)
    # The experience plate hangs over the card's top: the card is tall enough for its value row
    # and two lines of text below the plate.
    yield "reward_screen_paper", 420, 184, banner(420, 184)
    yield "XP_gfx", 32, 32, bar(32, 32, XP_BLUE, XP_DEEP, rim=False)
    yield "quest_check_gfx", 44, 44, bar(44, 44, (70, 62, 54), (40, 34, 30), rim=True)
    yield "quest_done", 44, 44, mark(44, True)
    yield "quest_missed", 44, 44, mark(44, False)
    yield "reward_number_light", 160, 64, soft_glow(160, 64)
    for n in range(8):
        yield "new_char_0.%02d" % n, 160, 160, ring_burst(160, n, 8)
    for n in range(9):
        yield "new_ability_0.%02d" % n, 160, 160, star_flare(160, n, 9)
    for n in range(FIRE_FRAMES):
        yield "fire_l_0.%02d" % n, 200, 120, fire_tongue(200, 120, n, FIRE_FRAMES)
        yield "fire_r_0.%02d" % n, 200, 120, mirrored(200, fire_tongue(200, 120, n, FIRE_FRAMES))
        yield "fire_center_0.%02d" % n, 120, 200, fire_column(120, 200, n, FIRE_FRAMES)
    for n, (size, turn, slim) in enumerate(((48, 0, 1.0), (40, 45, 1.0), (48, 20, 1.6), (32, 0, 1.3)), 1):
        yield "sparkle_%02d" % n, size, size, sparkle(size, turn, slim)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_sheet(os.path.join(sys.argv[1], "gfx", "reward_screen"), "effects",
                ((name, w, h, as_bytes(pixel)) for name, w, h, pixel in frames()), SHEET_WIDTH)


if __name__ == "__main__":
    main()
