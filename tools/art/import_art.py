#!/usr/bin/env python3
"""Imports pictures and sounds of the free data package named in content/art/licences.txt into
the game's resources, as one description under content/art/ says:

  import_art.py DESCRIPTION --out RESOURCES [--skelbuild PROGRAM] [--stage DIR] [--depfile FILE]
  import_art.py --credits --skelbuild PROGRAM DESCRIPTION...
                                             lists every package file the descriptions use

The description's path below content/art/ and its ending decide what it makes (see
content/art/README.md): gfx/X.sheet a sprite sheet gfx/X.png + .atlas, gfx/X.image one picture
gfx/X.png, gfx/X.unit and gfx/X.skeleton a skeleton gfx/X.json + .atlas + .png,
sounds/*.sounds the sounds it lists. Errors name the description's file and line.
"""
import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artimport import ArtError, generators, manifest, pictures, sheets, skeletons, sounds  # noqa: E402
from artimport.sources import Package  # noqa: E402

ART_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art"))
KINDS = (".sheet", ".image", ".unit", ".skeleton", ".sounds")


class Importer:
    """Runs one description against the package."""

    def __init__(self, package, out, stage, skelbuild=None):
        self.package = package
        self.out = out
        self.stage = stage
        self.skelbuild = skelbuild

    def picture(self, statement, source):
        """A package picture (a path in the package) or one drawn here ('@kind/...')."""
        if source.startswith("@"):
            return generators.make(statement, source)
        return pictures.load(self.package.use(statement, source))

    def run(self, path, relative):
        kind = os.path.splitext(relative)[1]
        base = os.path.splitext(relative)[0]
        if kind not in KINDS:
            raise ArtError(f"{relative}: unknown kind of description (one of {', '.join(KINDS)})")
        if kind != ".sounds" and not base.startswith("gfx/"):
            raise ArtError(f"{relative}: pictures and skeletons are described under gfx/")
        target = os.path.join(self.out, base)
        if kind == ".sheet":
            self.sheet(manifest.read(path, relative), target)
        elif kind == ".image":
            self.image(manifest.read(path, relative), target)
        elif kind == ".unit":
            self.unit(manifest.read(path, relative), target)
        elif kind == ".skeleton":
            with open(path, encoding="utf-8") as handle:
                self.effect(handle.read(), relative, target)
        else:
            self.sounds(manifest.read(path, relative))

    def _source(self, folder, text):
        return text if text.startswith("@") else os.path.join(folder, text)

    @staticmethod
    def _in_folders(statements):
        """The statements other than 'from', each with the package folder in force for it."""
        folder = ""
        for s in statements:
            if s.keyword == "from":
                s.need(1, "a folder of the package")
                folder = s.words[0]
            else:
                yield folder, s

    def sheet(self, statements, target):
        frames = []
        density = 1
        for folder, s in self._in_folders(statements):
            if s.keyword == "frame":
                s.need(2, "a frame name and a picture")
                picture = self.picture(s, self._source(folder, s.words[1]))
                frames.append((s.words[0], pictures.apply(s, picture, s.words[2:], self._loader(folder))))
            elif s.keyword == "density" and not frames:
                s.need(1, "the pixels per point")
                density = int(manifest.number(s, s.words[0], "the density"))
                if density < 1 or density != float(s.words[0]):
                    s.fail(f"the density is a whole number of pixels per point, not '{s.words[0]}'")
            elif s.keyword == "density":
                s.fail("'density' comes before the first frame")
            else:
                s.fail(f"unknown statement '{s.keyword}'")
        if not frames:
            raise ArtError(f"{target}: a sheet needs at least one frame")
        if density != 1:
            # The frames are described in points; the page holds them at the game's resolution.
            frames = [(name, pictures.scale(picture, density)) for name, picture in frames]
        sheets.write(frames, target)

    def image(self, statements, target):
        made = None
        for folder, s in self._in_folders(statements):
            if s.keyword == "image" and made is None:
                s.need(1, "a picture")
                made = pictures.apply(s, self.picture(s, self._source(folder, s.words[0])), s.words[1:],
                                      self._loader(folder))
            else:
                s.fail(f"unknown statement '{s.keyword}'" if s.keyword != "image" else "one 'image' only")
        if made is None:
            raise ArtError(f"{target}: the description has no 'image'")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        pictures.save(made, target + ".png")

    def _loader(self, folder):
        return lambda statement, source: self.picture(statement, self._source(folder, source))

    def _fresh_stage(self, target):
        stage = os.path.join(self.stage, os.path.relpath(target, self.out))
        shutil.rmtree(stage, ignore_errors=True)
        os.makedirs(stage)
        return stage

    def unit(self, statements, target):
        unit = skeletons.read_unit(statements)
        stage = self._fresh_stage(target)
        sizes, stand_box = skeletons.stage_unit(unit, self.picture, stage)
        name = os.path.basename(target)
        description = os.path.join(stage, name + ".skel")
        with open(description, "w", encoding="utf-8") as handle:
            handle.write(skeletons.unit_skel(unit, name, sizes, stand_box))
        skeletons.run_skelbuild(self.skelbuild, description, target)

    def effect(self, text, relative, target):
        stage = self._fresh_stage(target)

        def stage_picture(statement, name, source, operations):
            picture = pictures.apply(statement, self.picture(statement, source), operations,
                                     self._loader(os.path.dirname(source)))
            pictures.save(picture, os.path.join(stage, name + ".png"))

        description = os.path.join(stage, os.path.basename(target) + ".skel")
        skel = skeletons.effect_skel(text, relative, stage_picture)
        with open(description, "w", encoding="utf-8") as handle:
            handle.write(skel)
        skeletons.run_skelbuild(self.skelbuild, description, target)

    def sounds(self, statements):
        for folder, s in self._in_folders(statements):
            if s.keyword == "sound":
                s.need(2, "a sound name and a sound file")
                source = self.package.use(s, os.path.join(folder, s.words[1]))
                sounds.convert(s, source, os.path.join(self.out, "sounds", s.words[0] + ".ogg"), s.words[2:])
            else:
                s.fail(f"unknown statement '{s.keyword}'")


def outputs(relative, path=None):
    """The resource files a description makes, relative to the resource folder."""
    base, kind = os.path.splitext(relative)
    if kind == ".sheet":
        return [base + ".png", base + ".atlas"]
    if kind == ".image":
        return [base + ".png"]
    if kind in (".unit", ".skeleton"):
        return [base + ".json", base + ".atlas", base + ".png"]
    if kind == ".sounds" and path:
        return [os.path.join("sounds", s.words[0] + ".ogg") for s in manifest.read(path, relative)
                if s.keyword == "sound" and s.words]
    return []


def relative_to_art(path):
    full = os.path.abspath(path)
    if os.path.commonpath([full, ART_DIR]) == ART_DIR:
        return os.path.relpath(full, ART_DIR)
    return os.path.basename(path)


def write_depfile(depfile, first_output, package, description, extra):
    deps = [os.path.abspath(description)] + extra + [os.path.join(package.root, p) for p in package.used]
    os.makedirs(os.path.dirname(os.path.abspath(depfile)), exist_ok=True)
    with open(depfile, "w", encoding="utf-8") as handle:
        handle.write(first_output.replace(" ", "\\ ") + ": " +
                     " \\\n  ".join(d.replace(" ", "\\ ") for d in deps) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("descriptions", nargs="+")
    parser.add_argument("--out", help="the resource folder to write into")
    parser.add_argument("--stage", help="where skeleton pictures and descriptions are staged")
    parser.add_argument("--skelbuild", help="the skelbuild program")
    parser.add_argument("--depfile", help="a make-style list of the files the import read")
    parser.add_argument("--licences", default=os.path.join(ART_DIR, "licences.txt"))
    parser.add_argument("--package-root", help="the package's folder, instead of the table's")
    parser.add_argument("--copyright", help="the package's copyright file, instead of the table's")
    parser.add_argument("--credits", action="store_true", help="list the package files the descriptions use")
    parser.add_argument("--outputs", action="store_true", help="list the files each description makes")
    args = parser.parse_args(argv)
    try:
        if args.outputs:
            for path in args.descriptions:
                print(";".join(outputs(relative_to_art(path), path)))
            return 0
        package = Package(args.licences, args.package_root, args.copyright)
        package.check_installed()
        if not args.credits and not args.out:
            parser.error("--out is needed")
        with tempfile.TemporaryDirectory() as scratch:
            out = scratch if args.credits else args.out
            stage = args.stage or os.path.join(scratch, "stage")
            importer = Importer(package, out, stage, args.skelbuild)
            for path in args.descriptions:
                relative = relative_to_art(path)
                importer.run(path, relative)
                if args.depfile:
                    first = os.path.join(out, outputs(relative, path)[0])
                    write_depfile(args.depfile, first, package, path, [os.path.abspath(args.licences)])
        if args.credits:
            for source, licence in package.used.items():
                print(f"{source}\t{licence}")
    except ArtError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
