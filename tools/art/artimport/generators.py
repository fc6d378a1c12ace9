"""Pictures drawn here where the package has nothing that fits: '@kind/arg/arg...' in a
description. Every one is deterministic."""
import math

import numpy as np

from . import manifest


def _grid(width, height):
    ys, xs = np.mgrid[0:height, 0:width].astype(np.float32)
    return xs + 0.5, ys + 0.5


def _coloured(alpha, rgba):
    picture = np.zeros(alpha.shape + (4,), dtype=np.float32)
    picture[..., :3] = np.array(rgba[:3], dtype=np.float32)
    picture[..., 3] = np.clip(alpha, 0, 1) * rgba[3]
    return picture


def glow(size, rgba):
    """A soft round light, brightest in the middle."""
    xs, ys = _grid(size, size)
    d = np.hypot(xs - size / 2, ys - size / 2) / (size / 2)
    alpha = np.clip(1 - d, 0, 1) ** 1.8
    picture = _coloured(alpha, rgba)
    core = np.clip(1 - d * 2.5, 0, 1)[..., None]
    picture[..., :3] = picture[..., :3] * (1 - core) + 255 * core
    return picture


def spark(size, rgba):
    """A four-pointed star with a bright core."""
    xs, ys = _grid(size, size)
    x = np.abs(xs - size / 2) / (size / 2)
    y = np.abs(ys - size / 2) / (size / 2)
    rays = np.clip(1 - (x * 6 + y), 0, 1) + np.clip(1 - (y * 6 + x), 0, 1)
    d = np.hypot(x, y)
    alpha = np.clip(rays + np.clip(1 - d * 2.2, 0, 1) ** 2, 0, 1)
    picture = _coloured(alpha, rgba)
    core = np.clip(1 - d * 4, 0, 1)[..., None]
    picture[..., :3] = picture[..., :3] * (1 - core) + 255 * core
    return picture


def ring(size, rgba, width):
    xs, ys = _grid(size, size)
    d = np.hypot(xs - size / 2, ys - size / 2)
    radius = size / 2 - width / 2 - 1
    alpha = np.clip(1 - np.abs(d - radius) / (width / 2), 0, 1) ** 0.8
    return _coloured(alpha, rgba)


def drop(size, rgba):
    """A drop, round at the bottom and pointed at the top, lit from the top left."""
    xs, ys = _grid(size, size)
    cx, cy, r = size / 2, size * 0.64, size * 0.3
    d = np.hypot(xs - cx, ys - cy)
    body = np.clip(r - d + 0.5, 0, 1)
    point = np.clip((ys - size * 0.1) / (cy - size * 0.1), 0, 1)
    cone = np.clip(r * point - np.abs(xs - cx) + 0.5, 0, 1) * (ys < cy)
    alpha = np.maximum(body, cone)
    picture = _coloured(alpha, rgba)
    light = np.clip(1 - np.hypot(xs - cx + r * 0.4, ys - cy + r * 0.4) / (r * 0.5), 0, 1)[..., None]
    picture[..., :3] = picture[..., :3] * (1 - light * 0.6) + 255 * light * 0.6
    return picture


def shadow(width, height, rgba):
    xs, ys = _grid(width, height)
    d = np.hypot((xs - width / 2) / (width / 2), (ys - height / 2) / (height / 2))
    return _coloured(np.clip(1 - d, 0, 1) ** 0.7, rgba)


def _value_noise(size, cells, seed):
    """Smooth noise that repeats every `size` pixels in both directions."""
    rng = np.random.default_rng(seed)
    lattice = rng.random((cells, cells)).astype(np.float32)
    coords = (np.arange(size, dtype=np.float32) + 0.5) * cells / size
    i0 = np.floor(coords).astype(int) % cells
    i1 = (i0 + 1) % cells
    f = coords - np.floor(coords)
    f = f * f * (3 - 2 * f)
    top = lattice[i0][:, i0] * (1 - f)[None, :] + lattice[i0][:, i1] * f[None, :]
    bottom = lattice[i1][:, i0] * (1 - f)[None, :] + lattice[i1][:, i1] * f[None, :]
    return top * (1 - f)[:, None] + bottom * f[:, None]


def noise(size, seed):
    """Grey cloud noise of several octaves, seamless when repeated; alpha 255."""
    total = np.zeros((size, size), dtype=np.float32)
    weight = 0.0
    for octave, cells in enumerate((4, 8, 16, 32)):
        amplitude = 0.5 ** octave
        total += _value_noise(size, cells, seed + octave) * amplitude
        weight += amplitude
    value = total / weight
    value = (value - value.min()) / max(1e-6, value.max() - value.min())
    picture = np.zeros((size, size, 4), dtype=np.float32)
    picture[..., :3] = value[..., None] * 255
    picture[..., 3] = 255
    return picture


def quarter_circle(size):
    """A quarter disc whose centre is the bottom-right corner: faint inside, bright along its
    arc, with a soft edge; mirrored, four of them make a round cone of sight."""
    xs, ys = _grid(size, size)
    d = np.hypot(size - xs, size - ys) / size
    inside = np.clip((1 - d) * size / 1.5, 0, 1)
    rim = np.clip(1 - np.abs(d - 0.93) / 0.07, 0, 1)
    alpha = inside * (0.28 + 0.5 * d ** 4) + rim * 0.45
    picture = np.zeros((size, size, 4), dtype=np.float32)
    picture[..., :3] = 255
    picture[..., 3] = np.clip(alpha, 0, 1) * 255
    return picture


def link(width, height, seed):
    """A beam across the picture's height that repeats seamlessly along its width: a bright
    core with strands of light winding around it."""
    xs, ys = _grid(width, height)
    v = ys / height - 0.5
    core = np.exp(-(v / 0.12) ** 2)
    strands = np.zeros_like(core)
    for k, (waves, phase, amp) in enumerate(((1, 0.0, 0.22), (2, 1.7, 0.16), (3, 4.1, 0.1))):
        centre = amp * np.sin(2 * math.pi * waves * xs / width + phase)
        strands += np.exp(-((v - centre) / 0.045) ** 2) * (0.8 - 0.15 * k)
    flicker = 0.7 + 0.3 * _value_noise(width, 8, seed)[0][None, :]
    alpha = np.clip(core * 0.9 + strands * flicker, 0, 1) * np.clip(1 - np.abs(v) * 2, 0, 1) ** 0.5
    picture = np.zeros((height, width, 4), dtype=np.float32)
    light = np.clip(core + strands * 0.5, 0, 1)
    picture[..., 0] = 200 + 55 * light
    picture[..., 1] = 220 + 35 * light
    picture[..., 2] = 255
    picture[..., 3] = alpha * 255
    return picture


# The title face: Cardo Bold of Debian's fonts-cardo (SIL Open Font License), one of the game's
# own fonts (content/fonts).
LETTERING_FONT = "/usr/share/fonts/truetype/cardo/Cardob101.ttf"


def lettering(statement, text, height, rgba, outline):
    """A word in the title face, `height` pixels from its capitals' top to the baseline, filled
    with `rgba` and ringed by a dark `outline` so it reads on any ground; trimmed to the ink plus
    the outline. Underscores stand for spaces."""
    from PIL import Image, ImageDraw, ImageFont
    try:
        font = ImageFont.truetype(LETTERING_FONT, height)
        # A capital's height is about 0.65 of the size in this face: grow the size to fit.
        top, bottom = font.getbbox("H")[1], font.getbbox("H")[3]
        font = ImageFont.truetype(LETTERING_FONT, max(1, round(height * height / max(bottom - top, 1))))
    except OSError as error:
        statement.fail(f"'@lettering' cannot read its font {LETTERING_FONT}: {error}")
    words = text.replace("_", " ")
    stroke = max(1, height // 10)
    left, top, right, bottom = font.getbbox(words, stroke_width=stroke)
    image = Image.new("RGBA", (right - left + 2, bottom - top + 2), (0, 0, 0, 0))
    ImageDraw.Draw(image).text((1 - left, 1 - top), words, font=font, fill=tuple(rgba),
                               stroke_width=stroke, stroke_fill=tuple(outline))
    return np.asarray(image, dtype=np.float32)


def make(statement, text):
    """The picture a '@kind/arg/...' word asks for."""
    kind, *args = text[1:].split("/")

    def ints(count, usage):
        if len(args) < count:
            statement.fail(f"'@{kind}' needs {usage}")
        return [int(manifest.number(statement, a, f"an argument of '@{kind}'")) for a in args[:count]]

    def colour_at(index):
        if len(args) <= index:
            statement.fail(f"'@{kind}' needs a colour after its size")
        return manifest.colour(statement, args[index])

    if kind == "glow":
        return glow(ints(1, "a size")[0], colour_at(1))
    if kind == "spark":
        return spark(ints(1, "a size")[0], colour_at(1))
    if kind == "ring":
        size = ints(1, "a size")[0]
        width = int(manifest.number(statement, args[2], "the ring's width")) if len(args) > 2 else 4
        return ring(size, colour_at(1), width)
    if kind == "drop":
        return drop(ints(1, "a size")[0], colour_at(1))
    if kind == "shadow":
        w, h = ints(2, "a width and a height")
        return shadow(w, h, colour_at(2))
    if kind == "noise":
        size, seed = ints(2, "a size and a seed")
        return noise(size, seed)
    if kind == "quartercircle":
        return quarter_circle(ints(1, "a size")[0])
    if kind == "link":
        w, h, seed = ints(3, "a width, a height and a seed")
        return link(w, h, seed)
    if kind == "lettering":
        if len(args) < 4 or not args[0]:
            statement.fail("'@lettering' needs a text, a height, a colour and an outline colour")
        height = int(manifest.number(statement, args[1], "the height"))
        return lettering(statement, args[0], height, colour_at(2), colour_at(3))
    statement.fail(f"unknown picture '@{kind}' (glow, spark, ring, drop, shadow, noise, quartercircle, link, "
                   "lettering)")
