#!/usr/bin/env python3
"""Turns one sound source of content/sounds/ into the game's Ogg Vorbis file.

  make_sounds.py SOURCE OUTPUT.ogg [--soundfont FILE.sf2]

Two kinds of source, both plain text (see content/sounds/README.md):
  NAME.sfx    layers of sox synthesis, mixed, then shaped by the "post" effects;
  NAME.score  a short piece in our score notation, written as MIDI, rendered by fluidsynth with
              a General MIDI sound font, then shaped by the "post" effects.
Needs sox (with its Ogg Vorbis format) and, for scores, fluidsynth.
"""
import argparse
import os
import random
import re
import shlex
import struct
import subprocess
import sys
import tempfile

RATE = 22050
TICKS = 480  # MIDI ticks per beat
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_SHAPES = {
    "": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "m7": [0, 3, 7, 10], "maj7": [0, 4, 7, 11],
    "sus2": [0, 2, 7], "sus4": [0, 5, 7], "dim": [0, 3, 6], "aug": [0, 4, 8], "5": [0, 7],
    "add9": [0, 4, 7, 14], "madd9": [0, 3, 7, 14],
}


class SourceError(Exception):
    pass


def fail(path, line, text):
    raise SourceError(f"{path}:{line}: {text}")


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.stderr.write(" ".join(shlex.quote(c) for c in command) + "\n" + result.stderr)
        raise SourceError(f"{command[0]} failed")


def read_lines(path):
    """(line number, text) of every line that is not blank or a comment (a line starting with
    "#"; sharps are notes); indented lines continue the line before them."""
    lines = []
    with open(path, encoding="utf-8") as source:
        for number, raw in enumerate(source, 1):
            text = raw.rstrip()
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            if raw[0] in " \t" and lines:
                lines[-1] = (lines[-1][0], lines[-1][1] + " " + text.strip())
            else:
                lines.append((number, text.strip()))
    return lines


# Effects: sox layers -----------------------------------------------------------------------

def render_sfx(path, work):
    """Each "layer" is sox synthesis with effects; the layers are mixed, then "post" runs."""
    channels, layers, post = 1, [], []
    for number, text in read_lines(path):
        word, _, rest = text.partition(" ")
        if word == "channels":
            channels = int(rest)
        elif word == "layer":
            layers.append(shlex.split(rest))
        elif word == "post":
            post += shlex.split(rest)
        else:
            fail(path, number, f"unknown line '{word}'")
    if not layers:
        fail(path, 1, "no layer")
    parts = []
    for index, layer in enumerate(layers):
        part = os.path.join(work, f"layer{index}.wav")
        run(["sox", "-q", "-n", "-r", str(RATE), "-c", str(channels), "-b", "16", part] + layer)
        parts.append(part)
    mixed = os.path.join(work, "mixed.wav")
    if len(parts) == 1:
        os.replace(parts[0], mixed)
    else:
        run(["sox", "-q", "-m"] + parts + [mixed])
    return mixed, channels, post


# Music: score notation -> MIDI -> fluidsynth --------------------------------------------------

def parse_note(token):
    match = re.fullmatch(r"([A-G])([#b]?)(-?\d)", token)
    if not match:
        return None
    pitch = NOTE_NAMES[match.group(1)] + {"#": 1, "b": -1, "": 0}[match.group(2)]
    return pitch + 12 * (int(match.group(3)) + 1)


def parse_chord(token):
    match = re.fullmatch(r"([A-G])([#b]?)([a-z0-9]*)", token)
    if not match or match.group(3) not in CHORD_SHAPES:
        return None
    root = NOTE_NAMES[match.group(1)] + {"#": 1, "b": -1, "": 0}[match.group(2)]
    return [root + step for step in CHORD_SHAPES[match.group(3)]]


def parse_beats(text):
    if "/" in text:
        top, bottom = text.split("/")
        return float(top) / float(bottom)
    return float(text)


class Part:
    def __init__(self, name, options):
        self.name = name
        self.program = int(options.get("program", 0))
        self.drums = "drums" in options
        self.volume = int(options.get("volume", 100))
        self.pan = int(options.get("pan", 64))
        self.reverb = int(options.get("reverb", 40))
        self.velocity = int(options.get("velocity", 90))
        self.octave = int(options.get("octave", 4))
        self.bars = options.get("bars")
        self.style = None
        self.events = []  # (start beat, length in beats, note, velocity)


def parse_options(words):
    options = {}
    for word in words:
        key, _, value = word.partition("=")
        options[key] = value
    return options


def chord_tone(chord, index, octave):
    """Chord tone `index` at the part's octave: 1 is the root, counting up through the chord and
    on into the octaves above it."""
    above, step = divmod(index - 1, len(chord))
    return 12 * (octave + 1 + above) + chord[step]


def in_bars(part, beat, beats_per_bar):
    """Whether the part plays in the bar of `beat`: its "bars" option lists bars and ranges
    ("1-4,9"); without one it plays throughout."""
    if not part.bars:
        return True
    bar = int(beat // beats_per_bar + 1e-9) + 1
    for span in part.bars.split(","):
        first, _, last = span.partition("-")
        if int(first) <= bar <= int(last or first):
            return True
    return False


def render_pattern(part, tokens, step, chords, beats_per_bar, rand):
    """Walks the pattern step by step through every bar, restarting it at each bar."""
    for chord_start, chord_length, chord in chords:
        position = 0.0
        while position < chord_length - 1e-9:
            beat = chord_start + position
            bar_offset = (beat % beats_per_bar) / step
            token = tokens[int(round(bar_offset)) % len(tokens)]
            if token not in (".", "-") and in_bars(part, beat, beats_per_bar):
                length = step
                following = int(round(bar_offset)) + 1
                while tokens[following % len(tokens)] == "-" and position + length < chord_length - 1e-9:
                    length += step
                    following += 1
                accent = token.endswith("!")
                token = token.rstrip("!")
                indexes = range(1, len(chord) + 1) if token == "c" else [int(token)]
                for index in indexes:
                    velocity = part.velocity + (15 if accent else 0) + rand.randint(-6, 6)
                    part.events.append((beat, length * 0.95, chord_tone(chord, index, part.octave), velocity))
            position += step


def render_melody(part, tokens, beats_per_bar, rand, path, number):
    beat = 0.0
    for token in tokens:
        if token == "|":
            continue
        name, _, length = token.partition(":")
        length = parse_beats(length or "1")
        accent = name.endswith("!")
        name = name.rstrip("!")
        if name != "r":
            chord = [parse_note(n) for n in name.split("+")]
            if None in chord:
                fail(path, number, f"bad note '{name}'")
            if in_bars(part, beat, beats_per_bar):
                for pitch in chord:
                    velocity = part.velocity + (15 if accent else 0) + rand.randint(-5, 5)
                    part.events.append((beat, length * 0.92, pitch, velocity))
        beat += length


def render_hits(part, note, pattern, step, total_beats, beats_per_bar, rand):
    beat = 0.0
    index = 0
    while beat < total_beats - 1e-9:
        mark = pattern[index % len(pattern)]
        if mark in "xX" and in_bars(part, beat, beats_per_bar):
            velocity = part.velocity + (20 if mark == "X" else 0) + rand.randint(-8, 8)
            part.events.append((beat, step, note, velocity))
        beat += step
        index += 1


def parse_score(path):
    tempo, beats_per_bar, tail = 100.0, 4.0, 4.0
    chords, parts, post, channels = [], [], [], 2
    rand = random.Random(path.rsplit("/", 1)[-1])
    pending = []  # style lines, handled once every chord is known
    for number, text in read_lines(path):
        words = text.split()
        word = words[0]
        if word == "tempo":
            tempo = float(words[1])
        elif word == "beats":
            beats_per_bar = float(words[1])
        elif word == "tail":
            tail = float(words[1])
        elif word == "channels":
            channels = int(words[1])
        elif word == "post":
            post += shlex.split(text[len("post"):])
        elif word == "chords":
            for token in words[1:]:
                if token == "|":
                    continue
                symbol, _, length = token.partition(":")
                chord = parse_chord(symbol)
                if chord is None:
                    fail(path, number, f"bad chord '{symbol}'")
                chords.append((chord, parse_beats(length) if length else beats_per_bar))
        elif word == "part":
            if len(words) < 2:
                fail(path, number, "a part needs a name")
            parts.append(Part(words[1], parse_options(words[2:])))
        elif word in ("pattern", "melody", "hit"):
            if not parts:
                fail(path, number, f"'{word}' outside a part")
            pending.append((number, parts[-1], words))
        else:
            fail(path, number, f"unknown line '{word}'")

    timed, start = [], 0.0
    for chord, length in chords:
        timed.append((start, length, chord))
        start += length
    total = start
    for number, part, words in pending:
        options = parse_options(w for w in words if "=" in w)
        plain = [w for w in words[1:] if "=" not in w]
        step = parse_beats(options.get("step", "1"))
        if words[0] == "pattern":
            if not timed:
                fail(path, number, "a pattern needs chords")
            render_pattern(part, plain, step, timed, beats_per_bar, rand)
        elif words[0] == "melody":
            render_melody(part, plain, beats_per_bar, rand, path, number)
        else:
            if len(plain) != 2:
                fail(path, number, "hit NOTE PATTERN")
            note = parse_note(plain[0]) if not plain[0].isdigit() else int(plain[0])
            render_hits(part, note, plain[1], step, max(total, 1.0), beats_per_bar, rand)
    end = max([total] + [e[0] + e[1] for p in parts for e in p.events]) + tail
    return tempo, parts, end, post, channels


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track_chunk(events):
    """events: (tick, order, bytes); written in time order."""
    data, last = bytearray(), 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += variable_length(tick - last) + message
        last = tick
    data += variable_length(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def write_midi(path, tempo, parts, end_beat):
    tempo_track = [(0, 0, b"\xff\x51\x03" + struct.pack(">I", int(60000000 / tempo))[1:]),
                   (int(end_beat * TICKS), 0, b"\xff\x01\x00")]
    chunks = [track_chunk(tempo_track)]
    melodic = [c for c in range(16) if c != 9]
    for index, part in enumerate(parts):
        channel = 9 if part.drums else melodic[index % len(melodic)]
        events = [(0, 0, bytes([0xC0 | channel, part.program & 0x7F])),
                  (0, 0, bytes([0xB0 | channel, 7, part.volume & 0x7F])),
                  (0, 0, bytes([0xB0 | channel, 10, part.pan & 0x7F])),
                  (0, 0, bytes([0xB0 | channel, 91, part.reverb & 0x7F]))]
        for start, length, pitch, velocity in part.events:
            velocity = max(1, min(127, velocity))
            on, off = int(start * TICKS), int((start + length) * TICKS)
            events.append((on, 2, bytes([0x90 | channel, pitch & 0x7F, velocity])))
            events.append((off, 1, bytes([0x80 | channel, pitch & 0x7F, 0])))
        chunks.append(track_chunk(events))
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS))
        for chunk in chunks:
            out.write(chunk)


def render_score(path, work, soundfont):
    if not soundfont:
        raise SourceError("a score needs --soundfont")
    tempo, parts, end_beat, post, channels = parse_score(path)
    midi = os.path.join(work, "score.mid")
    write_midi(midi, tempo, parts, end_beat)
    rendered = os.path.join(work, "rendered.wav")
    run(["fluidsynth", "-q", "-n", "-i", "-g", "0.5", "-r", str(RATE), "-o", "synth.cpu-cores=1",
         "-F", rendered, soundfont, midi])
    return rendered, channels, ["trim", "0", f"{end_beat * 60.0 / tempo:.3f}"] + post


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("--soundfont")
    args = parser.parse_args()
    try:
        with tempfile.TemporaryDirectory() as work:
            if args.source.endswith(".sfx"):
                sound, channels, post = render_sfx(args.source, work)
            elif args.source.endswith(".score"):
                sound, channels, post = render_score(args.source, work, args.soundfont)
            else:
                raise SourceError(f"{args.source}: not a .sfx or .score file")
            os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
            partial = args.output + ".part.ogg"
            run(["sox", "-q", sound, "-C", "4", "-r", str(RATE), "-c", str(channels), partial] + post)
            os.replace(partial, args.output)
    except (SourceError, OSError, ValueError) as error:
        sys.stderr.write(f"make_sounds: {error}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
