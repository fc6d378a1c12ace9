#!/usr/bin/env python3
"""Checks that resources/CREDITS names every package file the art imports read, with its licence:

  check_credits.py CREDITS PACKAGE_ROOT DEPFILE...      fails, listing what is missing
  check_credits.py --list PACKAGE_ROOT DEPFILE...       prints the lines CREDITS needs

The depfiles are the ones import_art.py writes; their package files are the used ones.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artimport.sources import Package  # noqa: E402

LICENCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art", "licences.txt")


def used_files(root, depfiles):
    root = os.path.normpath(root) + os.sep
    used = set()
    for depfile in depfiles:
        with open(depfile, encoding="utf-8") as handle:
            text = handle.read().replace("\\\n", " ")
        for word in text.split(":", 1)[1].split():
            if word.startswith(root):
                used.add(word[len(root):])
    return sorted(used)


def credit_lines(root, depfiles):
    package = Package(LICENCES, root)
    return [f"  {path}  {package.licence_of(path)}" for path in used_files(root, depfiles)]


def main(argv):
    if len(argv) >= 2 and argv[0] == "--list":
        print("\n".join(credit_lines(argv[1], argv[2:])))
        return 0
    if len(argv) < 2:
        sys.exit(__doc__)
    with open(argv[0], encoding="utf-8") as handle:
        credited = {line.strip() for line in handle}
    missing = [line.strip() for line in credit_lines(argv[1], argv[2:]) if line.strip() not in credited]
    if missing:
        print(f"error: {argv[0]} does not credit {len(missing)} imported file(s); add these lines "
              f"(tools/art/check_credits.py --list prints them all):", file=sys.stderr)
        print("\n".join("  " + line for line in missing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
