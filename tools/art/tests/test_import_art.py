"""Tests of the art import: a fake package with a copyright table, descriptions written by the
tests, and the real skelbuild (VORRAK_SKELBUILD) for the skeleton cases."""
import hashlib
import json
import os
import tempfile
import unittest

import numpy as np
from PIL import Image

import import_art
from artimport import ArtError, generators, manifest, pictures
from artimport.sources import Package

SKELBUILD = os.environ.get("VORRAK_SKELBUILD", "")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def picture(path, width, height, colour):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pixels = np.zeros((height, width, 4), dtype=np.uint8)
    pixels[height // 4:height - 2, width // 4:3 * width // 4] = colour
    Image.fromarray(pixels, "RGBA").save(path)


class FakePackage(unittest.TestCase):
    """A package folder with pictures, a sound, a code file and a font, and its licence table."""

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = self.scratch.name
        self.root = os.path.join(self.dir, "package")
        picture(os.path.join(self.root, "data/images/a.png"), 72, 72, (200, 40, 200, 255))
        picture(os.path.join(self.root, "data/images/b.png"), 72, 72, (40, 200, 40, 255))
        picture(os.path.join(self.root, "fonts/glyphs.png"), 8, 8, (255, 255, 255, 255))
        write(os.path.join(self.root, "data/units.cfg"), "[unit]\n")
        self.copyright = os.path.join(self.dir, "copyright")
        write(self.copyright, "main licence: GPL-2+\n")
        with open(self.copyright, "rb") as handle:
            checksum = hashlib.sha256(handle.read()).hexdigest()
        self.table = os.path.join(self.dir, "licences.txt")
        write(self.table, f"package fake-data\nroot {self.root}\ncopyright {self.copyright} sha256 {checksum}\n"
                          "group fonts/** Bitstream-Vera\ngroup ** GPL-2.0-or-later\naccept GPL-2.0-or-later\n")
        self.out = os.path.join(self.dir, "out")

    def tearDown(self):
        self.scratch.cleanup()

    def run_import(self, relative, text):
        path = os.path.join(self.dir, "art", relative)
        write(path, text)
        package = Package(self.table)
        package.check_installed()
        importer = import_art.Importer(package, self.out, os.path.join(self.dir, "stage"), SKELBUILD)
        importer.run(path, relative)
        return package

    def refused(self, relative, text):
        with self.assertRaises(ArtError) as caught:
            self.run_import(relative, text)
        return str(caught.exception)


class SourcesTest(FakePackage):
    def test_entries_the_package_may_not_give_are_refused_with_file_and_line(self):
        cases = [
            ("frame x fonts/glyphs.png", "fonts/glyphs.png is licensed Bitstream-Vera"),
            ("frame x data/images/missing.png", "data/images/missing.png is not in the package"),
            ("frame x data/units.cfg", "data/units.cfg is not a picture or a sound"),
            ("frame x ../outside.png", "lies outside the package"),
            ("frame x data/images/a.png spin 3", "unknown operation 'spin'"),
        ]
        for line, reason in cases:
            with self.subTest(line=line):
                message = self.refused("gfx/t.sheet", "# a sheet\n" + line + "\n")
                self.assertIn("gfx/t.sheet:2: ", message)
                self.assertIn(reason, message)

    def test_a_missing_package_or_a_changed_copyright_file_stops_the_import(self):
        write(self.copyright, "main licence: something else now\n")
        self.assertIn("changed since its licences were checked",
                      self.refused("gfx/t.sheet", "frame x data/images/a.png\n"))
        os.rename(self.root, self.root + ".gone")
        self.assertIn("fake-data is not installed", self.refused("gfx/t.sheet", "frame x data/images/a.png\n"))

    def test_used_files_are_recorded_with_their_licence_once(self):
        package = self.run_import("gfx/t.sheet", "from data/images\nframe x a.png over b.png\nframe y a.png\n")
        self.assertEqual(package.used, {"data/images/a.png": "GPL-2.0-or-later",
                                        "data/images/b.png": "GPL-2.0-or-later"})


class DescriptionTest(unittest.TestCase):
    def test_ranges_repeat_naming_statements_and_count_through_words_elsewhere(self):
        statements = manifest.parse("frame f_{08..10} x{1..3}.png trim  # comment\n"
                                    "idle 0.1 a-{3..1}.png\n  b.png\nteamcolour #ff00ff\n", "d")
        self.assertEqual([s.words for s in statements[:3]],
                         [["f_08", "x1.png", "trim"], ["f_09", "x2.png", "trim"], ["f_10", "x3.png", "trim"]])
        self.assertEqual(statements[3].words, ["0.1", "a-3.png", "a-2.png", "a-1.png", "b.png"])
        self.assertEqual(statements[4].words, ["#ff00ff"])
        with self.assertRaises(ArtError):
            manifest.parse("frame f_{1..2} x{1..3}.png\n", "d")


class PicturesTest(unittest.TestCase):
    def test_hex_tile_covers_the_tile_and_fades_past_it(self):
        source = np.full((72, 72, 4), 255, dtype=np.float32)
        tile = pictures.hex_tile(source)
        self.assertEqual(tile.shape[:2], (pictures.TILE_HEIGHT + 2 * pictures.TILE_FEATHER,
                                          pictures.TILE_WIDTH + 2 * pictures.TILE_FEATHER))
        cy, cx = tile.shape[0] // 2, tile.shape[1] // 2
        self.assertEqual(tile[cy, cx, 3], 255)                      # the middle
        self.assertEqual(tile[cy, pictures.TILE_FEATHER + 1, 3], 255)  # inside the left side
        self.assertEqual(tile[0, 0, 3], 0)                          # outside a corner
        self.assertTrue(0 < tile[cy, 1, 3] < 255)                   # the feather past the side

    def test_team_colour_repaints_magenta_only(self):
        source = np.array([[[220, 30, 210, 255], [120, 100, 90, 255], [240, 240, 240, 255]]], dtype=np.float32)
        result = pictures.team_colour(source, (40, 90, 220, 255))
        self.assertGreater(result[0, 0, 2], result[0, 0, 0])  # magenta turned blue
        np.testing.assert_array_equal(result[0, 1:], source[0, 1:])


class LetteringTest(unittest.TestCase):
    def statement(self, text):
        return manifest.Statement("picture", ["title", text], "logo.skeleton", 3)

    def test_a_word_is_drawn_as_tall_as_asked_in_its_fill_ringed_by_its_outline(self):
        text = "@lettering/VORRAK/40/#f0e0b0/#200800"
        word = generators.make(self.statement(text), text)
        inked = word[..., 3] > 128
        rows = np.flatnonzero(inked.any(axis=1))
        self.assertGreaterEqual(rows[-1] - rows[0], 40)          # capitals and their outline
        self.assertGreater(word.shape[1], word.shape[0] * 3)     # a word, not one letter
        fill = (np.abs(word[..., :3] - (240, 224, 176)).sum(axis=2) < 30) & inked
        ring = (word[..., :3].sum(axis=2) < 120) & inked
        self.assertGreater(fill.sum(), 200)
        self.assertGreater(ring.sum(), 200)

    def test_a_lettering_without_its_colours_names_the_description(self):
        text = "@lettering/VORRAK/40"
        with self.assertRaisesRegex(ArtError, "logo.skeleton:3"):
            generators.make(self.statement(text), text)


class ContentSheetsTest(unittest.TestCase):
    def test_no_frame_name_is_in_two_sheets(self):
        # The game keeps every loaded sheet's frames in one cache by name: a second sheet's frame
        # of the same name would replace the first one's.
        owners = {}
        for folder, _, files in os.walk(import_art.ART_DIR):
            for name in sorted(files):
                if not name.endswith(".sheet"):
                    continue
                relative = os.path.relpath(os.path.join(folder, name), import_art.ART_DIR)
                for s in manifest.read(os.path.join(folder, name), relative):
                    if s.keyword == "frame" and s.words:
                        owners.setdefault(s.words[0], set()).add(relative)
        self.assertGreater(len(owners), 100)
        self.assertEqual({frame: sorted(sheets) for frame, sheets in owners.items() if len(sheets) > 1}, {})


class OutputsTest(FakePackage):
    def test_a_sheet_lists_every_frame_in_its_atlas(self):
        self.run_import("gfx/terrain/t.sheet", "from data/images\nframe g_{0..1} a.png\nframe h b.png hex\n")
        with open(os.path.join(self.out, "gfx/terrain/t.atlas"), encoding="utf-8") as handle:
            atlas = handle.read()
        for name in ("g_0", "g_1", "h"):
            self.assertIn(f"\n{name}\n", atlas)
        page = Image.open(os.path.join(self.out, "gfx/terrain/t.png"))
        self.assertEqual([n & (n - 1) for n in page.size], [0, 0])

    def test_a_sheet_at_density_two_holds_its_frames_at_twice_their_size(self):
        self.run_import("gfx/terrain/d.sheet", "density 2\nfrom data/images\nframe h a.png hex\nframe t a.png trim\n")
        with open(os.path.join(self.out, "gfx/terrain/d.atlas"), encoding="utf-8") as handle:
            atlas = handle.read()
        tile = (2 * (pictures.TILE_WIDTH + 2 * pictures.TILE_FEATHER), 2 * (pictures.TILE_HEIGHT + 2 * pictures.TILE_FEATHER))
        self.assertIn("h\n  rotate: false\n  xy: 0, 0\n  size: %d, %d\n" % tile, atlas)
        self.assertIn("  size: 72, 104\n", atlas)  # the trimmed 36 x 52 picture, doubled
        cases = [("density 0", "whole number"), ("density 1.5", "whole number"), ("density x", "must be a number"),
                 ("frame h a.png\ndensity 2", "before the first frame")]
        for text, reason in cases:
            with self.subTest(text=text):
                self.assertIn(reason, self.refused("gfx/d.sheet", "from data/images\n" + text + "\n"))

    @unittest.skipUnless(os.path.isfile(SKELBUILD), "needs VORRAK_SKELBUILD (CTest sets it)")
    def test_a_unit_skeleton_has_the_bones_boxes_and_animations_the_game_plays(self):
        self.run_import("gfx/units/u/u.unit", "from data/images\nrecolour teamcolour #2040c0\nstand a.png\n"
                        "attack 0.1 a.png b.png strike 0.1\nhit b.png\nsound stand_attack 0.1 units/attacks/x\n"
                        "skin pale color #d0d0d0\n")
        with open(os.path.join(self.out, "gfx/units/u/u.json"), encoding="utf-8") as handle:
            skeleton = json.load(handle)
        bones = {b["name"] for b in skeleton["bones"]}
        self.assertLessEqual({"ATTACH_BODY", "ATTACH_HEAD", "ATTACH_HUD"}, bones)
        self.assertLessEqual({"default", "standard", "pale"}, set(skeleton["skins"]))
        boxes = [a for slot in skeleton["skins"]["default"].values() for a in slot.values()
                 if a.get("type") == "boundingbox"]
        self.assertEqual(len(boxes), 1)
        animations = skeleton["animations"]
        for state in ("stand_idle", "move", "pre_move", "post_move", "stand_attack", "hit", "fade_in",
                      "fade_out", "stunned", "frozen", "channeling_loop"):
            for name in [state] + [f"{state}_0{d}" for d in range(6)]:
                self.assertIn(name, animations)
        # Variants 0, 1 and 5 look west: the facing bone is mirrored there and only there.
        for d in range(6):
            scale = animations[f"move_0{d}"]["bones"]["facing"]["scale"][0]
            self.assertEqual(scale.get("x", 1) < 0, d in (0, 1, 5), d)
        events = animations["stand_attack_03"]["events"]
        self.assertEqual([(e["name"], e["string"]) for e in events], [("playsound", "units/attacks/x")])
        self.assertIn("playsound", skeleton["events"])

    @unittest.skipUnless(os.path.isfile(SKELBUILD), "needs VORRAK_SKELBUILD (CTest sets it)")
    def test_an_effect_skeleton_takes_its_pictures_from_the_package(self):
        self.run_import("gfx/effects/e.skeleton", "from data/images\npicture p_{1..2} a.png\nbone root\n"
                        "slot fx bone root\npart p_{1..2} slot fx\nanimation impact\n  frames fx: 0 0.1 p_{1..2} none\n")
        with open(os.path.join(self.out, "gfx/effects/e.json"), encoding="utf-8") as handle:
            skeleton = json.load(handle)
        self.assertEqual(set(skeleton["skins"]["default"]["fx"]), {"p_1", "p_2"})
        self.assertIn("impact", skeleton["animations"])

    def test_sounds_refuse_what_sox_cannot_read(self):
        message = self.refused("sounds/s.sounds", "from data/images\nsound x/y a.png\n")
        self.assertIn("sounds/s.sounds:2: sox failed", message)


if __name__ == "__main__":
    unittest.main()
