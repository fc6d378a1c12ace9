import os
import random
import re
import tempfile
import unittest

from PIL import Image

import share_page


def region_list(atlas_text):
    return [tuple(int(v) for v in m) for m in re.findall(r"xy: (\d+), (\d+)\n\s+size: (\d+), (\d+)", atlas_text)]


class SharePageTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.built = os.path.join(self.dir.name, "built")
        self.out = os.path.join(self.dir.name, "out")
        self.rng = random.Random(7)

    def tearDown(self):
        self.dir.cleanup()

    def skeleton(self, base, page_size, regions, rotate="false"):
        """A built skeleton whose page holds noise in its regions and a transparent border."""
        path = os.path.join(self.built, base)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        page = Image.new("RGBA", page_size, (0, 0, 0, 0))
        lines = ["", os.path.basename(base) + ".png", f"size: {page_size[0]},{page_size[1]}", "format: RGBA8888",
                 "filter: Linear,Linear", "repeat: none"]
        for n, (x, y, w, h) in enumerate(regions):
            noise = bytes(self.rng.randrange(256) for _ in range(w * h * 4))
            page.paste(Image.frombytes("RGBA", (w, h), noise), (x, y))
            lines += [f"r{n}", f"  rotate: {rotate}", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                      "  offset: 0, 0", "  index: -1"]
        page.save(path + ".png")
        with open(path + ".atlas", "w", encoding="utf-8") as handle:
            handle.write("\n".join(lines) + "\n")
        with open(path + ".json", "w", encoding="utf-8") as handle:
            handle.write('{"skeleton": "%s"}' % base)

    def test_every_region_keeps_its_pixels_and_border_on_the_shared_page(self):
        self.skeleton("gfx/units/a/knight/knight", (64, 64), [(2, 2, 20, 30), (24, 2, 30, 12)])
        self.skeleton("gfx/units/b/bat/bat", (128, 32), [(2, 2, 100, 20)])
        self.skeleton("gfx/units/b/tower/tower", (16, 16), [(2, 2, 10, 10)])
        bases = ["gfx/units/a/knight/knight", "gfx/units/b/bat/bat", "gfx/units/b/tower/tower"]
        share_page.share(self.built, self.out, "gfx/units/units.png", bases)

        shared = Image.open(os.path.join(self.out, "gfx/units/units.png"))
        for base in bases:
            with self.subTest(base=base):
                with open(os.path.join(self.built, base + ".atlas"), encoding="utf-8") as handle:
                    before = handle.read()
                with open(os.path.join(self.out, base + ".atlas"), encoding="utf-8") as handle:
                    after = handle.read()
                self.assertEqual(after.split("\n")[1], "../../units.png")
                self.assertIn(f"size: {shared.width},{shared.height}", after)
                page = Image.open(os.path.join(self.built, base + ".png"))
                old, new = region_list(before), region_list(after)
                self.assertEqual(len(old), len(new))
                for (x, y, w, h), (nx, ny, nw, nh) in zip(old, new):
                    self.assertEqual((w, h), (nw, nh))
                    # One pixel round the region too: what linear filtering reads at its edge.
                    self.assertEqual(page.crop((x - 1, y - 1, x + w + 1, y + h + 1)).tobytes(),
                                     shared.crop((nx - 1, ny - 1, nx + w + 1, ny + h + 1)).tobytes())
                with open(os.path.join(self.out, base + ".json"), encoding="utf-8") as handle:
                    self.assertIn(base, handle.read())
        self.assertLessEqual(shared.width * shared.height, 64 * 64 + 128 * 32 + 16 * 16 + 128 * 128)

    def test_what_cannot_be_shared_is_refused(self):
        self.skeleton("gfx/units/t/turned", (32, 32), [(2, 2, 10, 20)], rotate="true")
        self.skeleton("gfx/units/w/wide", (8192, 8), [(2, 2, 8000, 4)])
        for base, reason in (("gfx/units/t/turned", "turned"), ("gfx/units/w/wide", "do not fit")):
            with self.subTest(base=base):
                with self.assertRaisesRegex(share_page.PageError, reason):
                    share_page.share(self.built, self.out, "gfx/units/units.png", [base])


if __name__ == "__main__":
    unittest.main()
