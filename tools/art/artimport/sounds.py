"""Sounds: package sound files converted to the game's Ogg Vorbis at 22050 Hz, mono unless a
description says otherwise, shaped by sox effects."""
import os
import subprocess

from . import ArtError

RATE = 22050


def convert(statement, source, output, words):
    """'sound <name> <source> [channels N] [sox effects...]' for one output file."""
    channels = 1
    effects = list(words)
    if effects[:1] == ["channels"]:
        if len(effects) < 2 or effects[1] not in ("1", "2"):
            statement.fail("'channels' is 1 or 2")
        channels = int(effects[1])
        effects = effects[2:]
    os.makedirs(os.path.dirname(output), exist_ok=True)
    partial = output + ".part.ogg"
    command = ["sox", "-q", source, "-C", "4", "-r", str(RATE), "-c", str(channels), partial] + effects
    try:
        done = subprocess.run(command, capture_output=True, text=True)
    except FileNotFoundError:
        raise ArtError("sox is not installed (tools/dev installs it)") from None
    if done.returncode != 0:
        if os.path.exists(partial):
            os.remove(partial)
        statement.fail(f"sox failed: {done.stderr.strip()}")
    os.replace(partial, output)
