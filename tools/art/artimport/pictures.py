"""Picture operations of the descriptions: a picture is an RGBA numpy array, rows top first,
straight alpha, float32 in 0..255."""
import colorsys
import math

import numpy as np
from PIL import Image

from . import manifest

# The battle map's tile: pointy-topped hexes 72 points wide and 54 high whose rows lie 40.5 apart
# (a regular hex grid squashed by the map's vertical scale). The package's hexes are flat-topped,
# 72 x 72, their lattice 54 wide and 72 high with every other column half a hex lower.
TILE_WIDTH = 72
TILE_HEIGHT = 54
TILE_SHOULDER = 13.5
# Ground frames reach this far past their hex, fading, so neighbours blend instead of cracking.
TILE_FEATHER = 4
SOURCE_HEX = 72
SOURCE_COLUMN_STEP = 54


def load(path):
    with Image.open(path) as image:
        return np.asarray(image.convert("RGBA"), dtype=np.float32)


def save(picture, path):
    Image.fromarray(to_bytes(picture), "RGBA").save(path, optimize=False, compress_level=6)


def to_bytes(picture):
    return np.clip(np.rint(picture), 0, 255).astype(np.uint8)


def over(bottom, top, x=0, y=0):
    """`top` drawn over `bottom` with its top-left corner at (x, y); parts outside are cut."""
    result = bottom.copy()
    h, w = top.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(result.shape[1], x + w), min(result.shape[0], y + h)
    if x0 >= x1 or y0 >= y1:
        return result
    src = top[y0 - y:y1 - y, x0 - x:x1 - x]
    dst = result[y0:y1, x0:x1]
    a_src = src[..., 3:4] / 255.0
    a_dst = dst[..., 3:4] / 255.0
    a_out = a_src + a_dst * (1.0 - a_src)
    rgb = np.where(a_out > 0, (src[..., :3] * a_src + dst[..., :3] * a_dst * (1.0 - a_src)) /
                   np.maximum(a_out, 1e-6), 0)
    result[y0:y1, x0:x1, :3] = rgb
    result[y0:y1, x0:x1, 3:4] = a_out * 255.0
    return result


def blank(width, height):
    return np.zeros((height, width, 4), dtype=np.float32)


def opaque_box(picture, threshold=8):
    """(left, top, right, bottom) of the pixels with alpha above the threshold, or None."""
    rows = np.where(picture[..., 3].max(axis=1) > threshold)[0]
    cols = np.where(picture[..., 3].max(axis=0) > threshold)[0]
    if not len(rows):
        return None
    return int(cols[0]), int(rows[0]), int(cols[-1]) + 1, int(rows[-1]) + 1


def trim(picture):
    box = opaque_box(picture, 0)
    if box is None:
        return picture[:1, :1]
    left, top, right, bottom = box
    return picture[top:bottom, left:right]


def scale(picture, factor_x, factor_y=None):
    factor_y = factor_x if factor_y is None else factor_y
    h, w = picture.shape[:2]
    size = (max(1, round(w * factor_x)), max(1, round(h * factor_y)))
    # Scale premultiplied so transparent pixels lend no colour to the edges.
    premultiplied = picture.copy()
    premultiplied[..., :3] *= picture[..., 3:4] / 255.0
    channels = [np.asarray(Image.fromarray(premultiplied[..., c], "F").resize(size, Image.LANCZOS))
                for c in range(4)]
    result = np.clip(np.stack(channels, axis=-1), 0, 255)
    alpha = result[..., 3:4]
    result[..., :3] = np.where(alpha > 0, result[..., :3] * 255.0 / np.maximum(alpha, 1e-6), 0)
    return np.clip(result, 0, 255).astype(np.float32)


def canvas(picture, width, height):
    """The picture centred horizontally on a canvas, its bottom on the canvas's bottom."""
    h, w = picture.shape[:2]
    return over(blank(width, height), picture, (width - w) // 2, height - h)


def _hue_shift(rgb, degrees):
    flat = rgb.reshape(-1, 3) / 255.0
    out = np.array([colorsys.hsv_to_rgb((h + degrees / 360.0) % 1.0, s, v)
                    for h, s, v in (colorsys.rgb_to_hsv(*p) for p in flat)], dtype=np.float32)
    return out.reshape(rgb.shape) * 255.0


def hue(picture, degrees):
    result = picture.copy()
    result[..., :3] = _hue_shift(picture[..., :3], degrees)
    return result


def saturation(picture, factor):
    grey = picture[..., :3] @ np.array([0.299, 0.587, 0.114], dtype=np.float32)
    result = picture.copy()
    result[..., :3] = np.clip(grey[..., None] + (picture[..., :3] - grey[..., None]) * factor, 0, 255)
    return result


def brightness(picture, factor):
    result = picture.copy()
    result[..., :3] = np.clip(picture[..., :3] * factor, 0, 255)
    return result


def tint(picture, rgba, amount):
    result = picture.copy()
    target = np.array(rgba[:3], dtype=np.float32)
    result[..., :3] = picture[..., :3] * (1 - amount) + target * amount
    return result


def team_mask(picture):
    """How strongly each pixel is the package's team colour: a saturated magenta that the
    package's own game recolours per side. 0 elsewhere."""
    r, g, b = picture[..., 0], picture[..., 1], picture[..., 2]
    top = np.maximum(np.maximum(r, g), b)
    low = np.minimum(np.minimum(r, g), b)
    chroma = top - low
    magenta = (g == low) & (chroma > 24) & (np.abs(r - b) < chroma * 0.55)
    return np.where(magenta & (picture[..., 3] > 0), np.clip((chroma - 24) / 40.0, 0, 1), 0)


def team_colour(picture, rgba):
    """Repaints the team-colour pixels in the given colour, keeping their light and shade."""
    mask = team_mask(picture)[..., None]
    light = picture[..., :3].sum(axis=-1, keepdims=True) / (2 * 255.0)
    target = np.array(rgba[:3], dtype=np.float32) / 255.0
    # Bright highlights lean towards white, as the package's own recolouring keeps them.
    repainted = np.clip(target * light * 1.6 + np.maximum(light - 0.8, 0), 0, 1) * 255.0
    result = picture.copy()
    result[..., :3] = picture[..., :3] * (1 - mask) + repainted * mask
    return result


def _source_field(picture, width, height):
    """The flat-topped source hex repeated over its own lattice, covering width x height around
    one hex centred in the middle."""
    field = blank(width + 2 * SOURCE_HEX, height + 2 * SOURCE_HEX)
    cx = field.shape[1] // 2 - SOURCE_HEX // 2
    cy = field.shape[0] // 2 - SOURCE_HEX // 2
    columns = field.shape[1] // SOURCE_COLUMN_STEP + 2
    rows = field.shape[0] // SOURCE_HEX + 2
    for column in range(-columns, columns + 1):
        for row in range(-rows, rows + 1):
            x = cx + column * SOURCE_COLUMN_STEP
            y = cy + row * SOURCE_HEX + (SOURCE_HEX // 2 if column % 2 else 0)
            field = over(field, picture, x, y)
    top = (field.shape[0] - height) // 2
    left = (field.shape[1] - width) // 2
    return field[top:top + height, left:left + width]


def hex_mask(width, height, feather=TILE_FEATHER):
    """Coverage of the game's tile hex centred in a width x height frame, fading to 0 over
    `feather` pixels outside it."""
    ys, xs = np.mgrid[0:height, 0:width].astype(np.float32)
    x = np.abs(xs + 0.5 - width / 2.0)
    y = np.abs(ys + 0.5 - height / 2.0)
    half_w = TILE_WIDTH / 2.0
    half_h = TILE_HEIGHT / 2.0
    slope = (half_h - TILE_SHOULDER) / half_w
    side = x - half_w
    roof = (y + slope * x - half_h) / math.hypot(1.0, slope)
    distance = np.maximum(side, roof)
    if feather <= 0:
        return (distance <= 0).astype(np.float32)
    return np.clip(1.0 - np.maximum(distance, 0) / feather, 0.0, 1.0)


def round_cut(picture):
    """The picture cut to the circle inscribed in it, its rim smoothed over a pixel: a portrait for
    the round frames it is shown in."""
    h, w = picture.shape[:2]
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    outside = np.hypot(xs + 0.5 - w / 2.0, ys + 0.5 - h / 2.0) - min(w, h) / 2.0
    result = picture.copy()
    result[..., 3] *= np.clip(0.5 - outside, 0.0, 1.0)
    return result


def hex_tile(picture):
    """Repaints a flat-topped ground hex of the package as a frame of the map's tile."""
    width = TILE_WIDTH + 2 * TILE_FEATHER
    height = TILE_HEIGHT + 2 * TILE_FEATHER
    field = _source_field(picture, width, height)
    result = field.copy()
    result[..., 3] = field[..., 3] * hex_mask(width, height)
    return result


def apply(statement, picture, operations, resolve):
    """Runs the operations words of a statement on a picture; `resolve` loads another source."""
    words = list(operations)
    while words:
        op = words.pop(0)

        def take(count, usage):
            if len(words) < count:
                statement.fail(f"'{op}' needs {usage}")
            return [words.pop(0) for _ in range(count)]

        def num(text):
            return manifest.number(statement, text, f"the value of '{op}'")

        if op == "hex":
            picture = hex_tile(picture)
        elif op == "trim":
            picture = trim(picture)
        elif op == "round":
            picture = round_cut(picture)
        elif op == "crop":
            x, y, w, h = (int(num(v)) for v in take(4, "x y width height"))
            picture = picture[y:y + h, x:x + w]
        elif op == "scale":
            picture = scale(picture, num(take(1, "a factor")[0]))
        elif op == "fit":
            w, h = (num(v) for v in take(2, "width height"))
            factor = min(w / picture.shape[1], h / picture.shape[0])
            picture = scale(picture, factor)
        elif op == "canvas":
            w, h = (int(num(v)) for v in take(2, "width height"))
            picture = canvas(picture, w, h)
        elif op == "foot":
            below = int(num(take(1, "pixels below the frame's centre")[0]))
            h, w = picture.shape[:2]
            half = max(h - below, below)
            picture = over(blank(w, 2 * half), picture, 0, half + below - h)
        elif op == "rotate":
            degrees = num(take(1, "degrees, anticlockwise")[0])
            image = Image.fromarray(to_bytes(picture), "RGBA").rotate(degrees, Image.BICUBIC, expand=True)
            picture = np.asarray(image, dtype=np.float32)
        elif op == "flip":
            picture = picture[:, ::-1].copy()
        elif op == "teamcolour":
            picture = team_colour(picture, manifest.colour(statement, take(1, "a colour")[0]))
        elif op == "tint":
            colour_text, amount = take(2, "a colour and an amount from 0 to 1")
            picture = tint(picture, manifest.colour(statement, colour_text), num(amount))
        elif op == "hue":
            picture = hue(picture, num(take(1, "degrees")[0]))
        elif op == "saturation":
            picture = saturation(picture, num(take(1, "a factor")[0]))
        elif op == "brightness":
            picture = brightness(picture, num(take(1, "a factor")[0]))
        elif op == "opacity":
            picture = picture.copy()
            picture[..., 3] *= num(take(1, "a factor")[0])
        elif op == "over":
            other = resolve(statement, take(1, "a picture")[0])
            h, w = picture.shape[:2]
            picture = over(picture, other, (w - other.shape[1]) // 2, (h - other.shape[0]) // 2)
        elif op == "under":
            other = resolve(statement, take(1, "a picture")[0])
            h, w = other.shape[:2]
            picture = over(other, picture, (w - picture.shape[1]) // 2, (h - picture.shape[0]) // 2)
        else:
            statement.fail(f"unknown operation '{op}'")
    return picture
