"""Packs drawn frames into one sprite sheet: a PNG and its text atlas, in the LibGDX format the
game's sheet loader reads. Frames are shelf-packed in the order given."""
import os

from make_ad_images import to_bytes, write_png

PADDING = 2


def write_sheet(out_dir, name, frames, sheet_width=1024):
    """frames: (frame name, width, height, pixel function giving 4 RGBA bytes) in pixels."""
    os.makedirs(out_dir, exist_ok=True)
    placed = []
    x = y = shelf = 0
    for frame, w, h, pixel in frames:
        if x + w + PADDING > sheet_width:
            x, y, shelf = 0, y + shelf + PADDING, 0
        placed.append((frame, x, y, w, h, pixel))
        x += w + PADDING
        shelf = max(shelf, h)
    height = y + shelf
    rows = {}
    for frame, px, py, w, h, pixel in placed:
        for row in range(py, py + h):
            rows.setdefault(row, []).append((px, w, py, pixel))

    def sheet(sx, sy):
        for px, w, py, pixel in rows.get(int(sy), []):
            if px <= sx < px + w:
                return pixel(sx - px, sy - py)
        return bytes(4)

    write_png(os.path.join(out_dir, name + ".png"), sheet_width, height, sheet)
    with open(os.path.join(out_dir, name + ".atlas"), "w") as atlas:
        atlas.write("%s.png\nsize: %d,%d\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" %
                    (name, sheet_width, height))
        for frame, px, py, w, h, _ in placed:
            atlas.write("%s\n  rotate: false\n  xy: %d, %d\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n"
                        "  index: -1\n" % (frame, px, py, w, h, w, h))


def write_point_sheet(out_dir, name, frames, scale):
    """frames: (frame name, width, height in points, maker of a pixel function of the pixel size
    giving RGBA floats); drawn at `scale` pixels a point."""
    def drawn():
        for frame, width, height, make in frames:
            w, h = width * scale, height * scale
            pixel = make(w, h)
            yield frame, w, h, lambda x, y, pixel=pixel: to_bytes(pixel(x, y))

    write_sheet(out_dir, name, drawn())
