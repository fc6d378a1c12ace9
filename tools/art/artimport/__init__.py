"""Turns pictures and sounds of a free game's data package into the game's resources, as the
descriptions under content/art/ say (see content/art/README.md)."""


class ArtError(Exception):
    """A description, a source file or a tool is wrong; the message says where and why."""
