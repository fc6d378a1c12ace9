#!/usr/bin/env python3
"""Draws the pictures of the ad border (the remove-ads button, its spinner and the offline
banners in the three banner sizes) and the house advertisement that the desktop's video ad
network shows, as RGBA PNGs at twice their size in points (for the "images-hd" folder).

Usage: tools/make_ad_images.py OUTPUT_DIR
"""
import math
import os
import struct
import sys
import zlib

SCALE = 2  # pixels per point
BANNER_SIZES = [(320, 50), (468, 60), (728, 90)]
BUTTON_POINTS = 32
HOUSE_AD_POINTS = (240, 160)

GOLD = (214, 170, 74)
DEEP_BLUE = (22, 34, 64)
NIGHT_BLUE = (10, 16, 32)
RED = (196, 40, 36)
WHITE = (255, 255, 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x + 0.5, y + 0.5))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(data)


def coverage(distance):
    """Share of a pixel inside a shape, from the signed distance of its centre to the edge."""
    return max(0.0, min(1.0, 0.5 - distance))


def over(under, colour, alpha):
    """Paints colour with alpha over a premultiplied-free RGBA colour."""
    r, g, b, a = under
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return (0, 0, 0, 0)
    mix = lambda top, bottom: (top * alpha + bottom * a * (1 - alpha)) / out_a
    return (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out_a)


def to_bytes(rgba):
    r, g, b, a = rgba
    return bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def button(x, y):
    """A white disc with a red no-entry ring and slash over a small grey billboard."""
    size = BUTTON_POINTS * SCALE
    c = size / 2
    r = math.hypot(x - c, y - c)
    pixel = (0, 0, 0, 0)
    pixel = over(pixel, WHITE, coverage(r - (c - 1)))
    board = max(abs(x - c) - size * 0.2, abs(y - c) - size * 0.13)
    pixel = over(pixel, (120, 120, 128), coverage(board))
    ring = abs(r - (c - size * 0.11)) - size * 0.07
    pixel = over(pixel, RED, coverage(ring) * coverage(r - (c - 1)))
    slash = segment_distance(x, y, c - c * 0.6, c - c * 0.6, c + c * 0.6, c + c * 0.6) - size * 0.06
    pixel = over(pixel, RED, coverage(slash))
    return to_bytes(pixel)


def spinner(x, y):
    """Three quarters of a white ring, fading towards its tail."""
    size = BUTTON_POINTS * SCALE
    c = size / 2
    r = math.hypot(x - c, y - c)
    angle = (math.atan2(y - c, x - c) + math.pi) / (2 * math.pi)  # 0..1 around
    ring = abs(r - (c - size * 0.16)) - size * 0.08
    fade = 0.0 if angle > 0.75 else 1.0 - angle / 0.75
    return to_bytes(over((0, 0, 0, 0), WHITE, coverage(ring) * (0.25 + 0.75 * fade)))


def hex_distance(x, y, radius):
    """Signed distance to a flat-topped hexagon of the given corner radius at the origin."""
    x, y = abs(x), abs(y)
    k = (-0.866025404, 0.5)
    dot = min(0.0, k[0] * x + k[1] * y)
    x -= 2 * dot * k[0]
    y -= 2 * dot * k[1]
    x -= max(-0.5 * radius, min(0.5 * radius, x))
    y -= 0.866025404 * radius
    return math.copysign(math.hypot(x, y), y)


def banner(width, height):
    def pixel(x, y):
        t = y / height
        base = tuple(DEEP_BLUE[i] * (1 - t) + NIGHT_BLUE[i] * t for i in range(3))
        colour = (base[0], base[1], base[2], 1.0)
        # A row of hexagons, the game's map tiles, fading towards the right.
        cell = height * 0.5
        cx = (x % (cell * 1.8)) - cell * 0.9
        cy = y - height / 2
        outline = abs(hex_distance(cx, cy, cell * 0.8)) - 1.0
        colour = over(colour, GOLD, coverage(outline) * 0.55 * (1 - x / width * 0.7))
        edge = min(x, y, width - x, height - y) - 2.0
        colour = over(colour, GOLD, coverage(edge))
        return to_bytes(colour)
    return pixel


def house_ad(width, height):
    """A gold hexagon with a sword on a night sky over a field of map tiles."""
    def pixel(x, y):
        t = y / height
        base = tuple(DEEP_BLUE[i] * (1 - t) + NIGHT_BLUE[i] * t for i in range(3))
        colour = (base[0], base[1], base[2], 1.0)
        # The map: hex outlines in the lower half, brighter towards the bottom.
        cell = height * 0.09
        row = math.floor(y / (cell * 1.5))
        cx = ((x + (cell * 0.9 if row % 2 else 0)) % (cell * 1.8)) - cell * 0.9
        cy = (y % (cell * 1.5)) - cell * 0.75
        outline = abs(hex_distance(cy, cx, cell * 0.85)) - 0.8
        colour = over(colour, GOLD, coverage(outline) * max(0.0, t - 0.45) * 0.7)
        # The emblem: a gold hexagon ring around a sword, in the upper middle.
        ex, ey = x - width / 2, y - height * 0.42
        size = height * 0.3
        ring = abs(hex_distance(ex, ey, size)) - size * 0.07
        inside = hex_distance(ex, ey, size)
        colour = over(colour, DEEP_BLUE, coverage(inside) * 0.85)
        colour = over(colour, GOLD, coverage(ring))
        blade = segment_distance(x, y, width / 2, height * 0.42 - size * 0.7, width / 2, height * 0.42 + size * 0.35)
        colour = over(colour, WHITE, coverage(blade - size * 0.06))
        guard = segment_distance(x, y, width / 2 - size * 0.3, height * 0.42 + size * 0.35, width / 2 + size * 0.3,
                                 height * 0.42 + size * 0.35)
        colour = over(colour, GOLD, coverage(guard - size * 0.05))
        grip = segment_distance(x, y, width / 2, height * 0.42 + size * 0.35, width / 2, height * 0.42 + size * 0.6)
        colour = over(colour, RED, coverage(grip - size * 0.05))
        edge = min(x, y, width - x, height - y) - 2.0
        colour = over(colour, GOLD, coverage(edge))
        return to_bytes(colour)
    return pixel


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    size = BUTTON_POINTS * SCALE
    write_png(os.path.join(out, "RemoveAdsButton.png"), size, size, button)
    write_png(os.path.join(out, "RemoveAdsSpinner.png"), size, size, spinner)
    for width, height in BANNER_SIZES:
        write_png(os.path.join(out, "offline_banner_%ix%i.png" % (width, height)), width * SCALE, height * SCALE,
                  banner(width * SCALE, height * SCALE))
    width, height = HOUSE_AD_POINTS[0] * SCALE, HOUSE_AD_POINTS[1] * SCALE
    write_png(os.path.join(out, "AdVideoHouse.png"), width, height, house_ad(width, height))


if __name__ == "__main__":
    main()
