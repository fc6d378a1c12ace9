#!/usr/bin/env python3
"""Draws the local game network's pictures: the medal that marks a done achievement
("gamenetwork/medal.png", a gold coin with a star on two ribbon tails) and the picture every
player of the network shows ("gamenetwork/player.png", a light figure on a blue round).

Usage: tools/make_game_network_images.py RESOURCE_DIR
"""
import math
import os
import sys

from make_ad_images import DEEP_BLUE, GOLD, NIGHT_BLUE, RED, coverage, over, segment_distance, to_bytes, write_png

MEDAL_SIZE = 64  # pixels; 32 points on the game's 2x art
PLAYER_SIZE = 128
DARK_GOLD = (150, 108, 40)
LIGHT_GOLD = (246, 214, 128)
DARK_RED = (128, 24, 24)
SKY = (74, 116, 178)
CREAM = (250, 240, 214)


def polygon_distance(x, y, points):
    """Signed distance to a simple polygon: negative inside."""
    distance = min(segment_distance(x, y, *points[i], *points[(i + 1) % len(points)]) for i in range(len(points)))
    inside = False
    for i in range(len(points)):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -distance if inside else distance


def star(cx, cy, outer, inner):
    """The corners of a five-pointed star, point up (y grows downwards)."""
    points = []
    for i in range(10):
        angle = math.pi * i / 5
        radius = outer if i % 2 == 0 else inner
        points.append((cx + radius * math.sin(angle), cy - radius * math.cos(angle)))
    return points


STAR = star(MEDAL_SIZE / 2, MEDAL_SIZE * 0.59, MEDAL_SIZE * 0.36 * 0.66, MEDAL_SIZE * 0.36 * 0.27)


def medal(x, y):
    s = MEDAL_SIZE
    cx, cy = x - s / 2, y - s * 0.58
    pixel = (0, 0, 0, 0)
    # Two ribbon tails above the coin.
    for side in (-1, 1):
        tail = segment_distance(x, y, s / 2 + side * s * 0.08, s * 0.52, s / 2 + side * s * 0.26, s * 0.04) - s * 0.09
        pixel = over(pixel, RED if side < 0 else DARK_RED, coverage(tail))
    radius = s * 0.36
    r = math.hypot(cx, cy)
    shade = max(0.0, min(1.0, 0.5 + (cx - cy) / (2 * radius)))
    face = tuple(LIGHT_GOLD[i] * (1 - shade) + GOLD[i] * shade for i in range(3))
    pixel = over(pixel, DARK_GOLD, coverage(r - radius))
    pixel = over(pixel, face, coverage(r - (radius - s * 0.05)))
    pixel = over(pixel, DARK_GOLD, coverage(polygon_distance(x, y, STAR)))
    return to_bytes(pixel)


def player(x, y):
    s = PLAYER_SIZE
    c = s / 2
    r = math.hypot(x - c, y - c)
    t = y / s
    back = tuple(SKY[i] * (1 - t) + DEEP_BLUE[i] * t for i in range(3))
    disc = r - (c - 1)
    pixel = over((0, 0, 0, 0), back, coverage(disc))
    head = math.hypot(x - c, y - s * 0.4) - s * 0.17
    # The shoulders: the top of a wide rounded shape, cut by the round.
    body = max(math.hypot((x - c) * 0.75, y - s * 0.98) - s * 0.33, -(y - s * 0.6))
    figure = min(head, body)
    pixel = over(pixel, CREAM, coverage(figure) * coverage(disc))
    ring = abs(r - (c - 2.5)) - 2
    pixel = over(pixel, NIGHT_BLUE, coverage(ring) * 0.8)
    return to_bytes(pixel)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = os.path.join(sys.argv[1], "gamenetwork")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "medal.png"), MEDAL_SIZE, MEDAL_SIZE, medal)
    write_png(os.path.join(out, "player.png"), PLAYER_SIZE, PLAYER_SIZE, player)


if __name__ == "__main__":
    main()
