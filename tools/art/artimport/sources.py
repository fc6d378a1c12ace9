"""The source package: where its files are, which licence its copyright file gives each of them,
and which of them a description may use."""
import fnmatch
import hashlib
import os

from . import ArtError, manifest

# Only pictures and sounds are taken; the package's game code and data files are not.
MEDIA = (".png", ".jpg", ".webp", ".ogg", ".wav")


class Package:
    """The licence table (content/art/licences.txt) and the package folder it describes."""

    def __init__(self, table_path, root=None, copyright_path=None):
        self.groups = []      # (pattern, licence), most specific first
        self.accepted = set()
        self.name = ""
        self.root = root
        self.copyright = copyright_path
        self.checksum = ""
        self.used = {}        # package path -> licence, in first-use order
        for statement in manifest.read(table_path, os.path.basename(table_path)):
            self._take(statement)
        if not self.root or not self.copyright:
            raise ArtError(f"{table_path}: the table names no package 'root' or 'copyright' file")

    def _take(self, statement):
        words = statement.words
        if statement.keyword == "package":
            statement.need(1, "the package's name")
            self.name = words[0]
        elif statement.keyword == "root":
            statement.need(1, "the package's folder")
            self.root = self.root or words[0]
        elif statement.keyword == "copyright":
            statement.need(3, "a file, 'sha256' and the file's checksum")
            self.copyright = self.copyright or words[0]
            self.checksum = words[2]
        elif statement.keyword == "group":
            statement.need(2, "a path pattern and its licence")
            self.groups.append((words[0], words[1]))
        elif statement.keyword == "accept":
            statement.need(1, "a licence")
            self.accepted.add(words[0])
        else:
            statement.fail(f"unknown statement '{statement.keyword}'")

    def check_installed(self):
        """Fails unless the package is there and its copyright file is the one we read."""
        if not os.path.isdir(self.root):
            raise ArtError(f"the package {self.name} is not installed: {self.root} is missing "
                           f"(tools/dev installs it; or: apt-get install {self.name})")
        try:
            with open(self.copyright, "rb") as handle:
                checksum = hashlib.sha256(handle.read()).hexdigest()
        except OSError:
            raise ArtError(f"the package {self.name} is not installed: its copyright file "
                           f"{self.copyright} is missing") from None
        if checksum != self.checksum:
            raise ArtError(f"{self.copyright} changed since its licences were checked: read it "
                           f"again and update content/art/licences.txt (sha256 now {checksum})")

    def licence_of(self, path):
        for pattern, licence in self.groups:
            if fnmatch.fnmatchcase(path, pattern) or (pattern.endswith("/**") and path.startswith(pattern[:-2])):
                return licence
        return None

    def use(self, statement, path):
        """The full path of a package file a statement uses, after checking its kind, its
        licence and that it exists; the file is remembered for the credits."""
        path = os.path.normpath(path)
        if path.startswith("..") or os.path.isabs(path):
            statement.fail(f"{path} lies outside the package")
        if not path.lower().endswith(MEDIA):
            statement.fail(f"{path} is not a picture or a sound; only the package's art and sound "
                           f"files may be used")
        licence = self.licence_of(path)
        if licence not in self.accepted:
            statement.fail(f"{path} is licensed {licence or 'under no listed terms'} by the package's "
                           f"copyright file; only files under {', '.join(sorted(self.accepted))} may be used")
        full = os.path.join(self.root, path)
        if not os.path.isfile(full):
            statement.fail(f"{path} is not in the package ({full} is missing)")
        self.used.setdefault(path, licence)
        return full
