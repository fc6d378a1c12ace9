"""Skeletons from the package's frames: a unit description becomes a skeleton description
(tools/skelbuild's language) with the rig, the attachment timelines and the animations the game
plays; an effect description is a skeleton description whose pictures come from the package.
Both are written beside their pictures into a staging folder and built by skelbuild."""
import os
import shlex
import subprocess

from . import ArtError, manifest, pictures

# The game's states, each also made for every map direction: 0 west, 1 north-west, 5 south-west
# look left; 2 north-east, 3 east, 4 south-east look right.
DIRECTIONS = range(6)
LOOKS_LEFT = {0, 1, 5}
# Bones that effects, the HUD and the summoning link hang on.
ATTACH_BONES = ("ATTACH_BODY", "ATTACH_HEAD", "ATTACH_HUD")
WHITE = "#ffffffff"


def _num(value):
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Animation:
    """The keys of one generated animation; every animation keys every timeline of the figure so
    that nothing of the state before it lingers."""

    def __init__(self, name, duration):
        self.name = name
        self.duration = duration
        self.attach = []      # (time, part)
        self.translate = [(0, 0, 0, "linear")]
        self.rotate = [(0, 0, "linear")]
        self.scale = [(0, 1, 1, "linear")]
        self.color = [(0, WHITE, "linear")]
        self.events = []      # (time, sound)

    def lines(self, flip):
        keys = {
            "attach figure": ", ".join(f"{_num(t)} {p}" for t, p in self.attach),
            "translate figure": ", ".join(f"{_num(t)} {_num(x)} {_num(y)} {c}" for t, x, y, c in self.translate),
            "rotate figure": ", ".join(f"{_num(t)} {_num(a)} {c}" for t, a, c in self.rotate),
            "scale figure": ", ".join(f"{_num(t)} {_num(x)} {_num(y)} {c}" for t, x, y, c in self.scale),
            "color figure": ", ".join(f"{_num(t)} {v} {c}" for t, v, c in self.color),
            "scale facing": f"0 {-1 if flip else 1} 1 stepped, {_num(self.duration)} {-1 if flip else 1} 1",
        }
        out = []
        for kind, text in keys.items():
            verb, target = kind.split()
            out.append(f"  {verb} {target}: {text}")
        for time, sound in self.events:
            out.append(f"  event {_num(time)} playsound string {sound}")
        return out


class UnitDescription:
    """What a unit description says."""

    def __init__(self):
        self.folder = ""
        self.operations = []
        self.scale = 2.0
        self.looks_left = False
        self.sequences = {}   # kind -> (step, [sources], {option: value})
        self.sounds = []      # (state, time, sound)
        self.skins = []       # (name, colour)
        self.shadow = (0.0, 0.0)
        self.statement = None


SEQUENCE_KINDS = ("stand", "idle", "move", "attack", "magic", "hit", "die")
SEQUENCE_OPTIONS = {"lunge", "strike", "hold", "rise"}


def read_unit(statements):
    unit = UnitDescription()
    for s in statements:
        unit.statement = unit.statement or s
        if s.keyword == "from":
            s.need(1, "a folder of the package")
            unit.folder = s.words[0]
        elif s.keyword == "recolour":
            unit.operations = s.words
        elif s.keyword == "scale":
            s.need(1, "skeleton units per source pixel")
            unit.scale = manifest.number(s, s.words[0], "the scale")
        elif s.keyword == "looks":
            s.need(1, "left or right")
            if s.words[0] not in ("left", "right"):
                s.fail("'looks' is left or right")
            unit.looks_left = s.words[0] == "left"
        elif s.keyword in SEQUENCE_KINDS:
            unit.sequences[s.keyword] = _sequence(s)
        elif s.keyword == "sound":
            s.need(3, "a state, a time in seconds and a sound name")
            unit.sounds.append((s.words[0], manifest.number(s, s.words[1], "the time"), s.words[2]))
        elif s.keyword == "skin":
            s.need(1, "a skin name and optionally 'color #rrggbb'")
            colour = s.words[2] if len(s.words) > 2 and s.words[1] == "color" else WHITE
            manifest.colour(s, colour)
            unit.skins.append((s.words[0], colour))
        else:
            s.fail(f"unknown statement '{s.keyword}'")
    if unit.statement is None or "stand" not in unit.sequences:
        raise ArtError(f"{unit.statement.file if unit.statement else 'the description'}: a unit needs a 'stand' picture")
    return unit


def _sequence(s):
    """'<kind> [step] sources... [option value]...'."""
    words = list(s.words)
    step = 0.1
    if words and _is_number(words[0]):
        step = float(words.pop(0))
    sources, options = [], {}
    while words:
        word = words.pop(0)
        if word in SEQUENCE_OPTIONS:
            if not words:
                s.fail(f"'{word}' needs a value")
            options[word] = manifest.number(s, words.pop(0), f"the value of '{word}'")
        else:
            sources.append(word)
    if not sources:
        s.fail(f"'{s.keyword}' needs at least one picture")
    return step, sources, options, s


def _is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def unit_skel(unit, name, picture_sizes, stand_box):
    """The skeleton description of a unit. `picture_sizes` maps part names to (w, h) in source
    pixels, `stand_box` is the standing picture's opaque box (left, top, right, bottom)."""
    s = unit.scale
    w, h = picture_sizes["stand_0"]
    left, top, right, bottom = stand_box
    # Skeleton space: the foot (the standing picture's lowest opaque row) is the origin, y up.
    centre_y = (bottom - h / 2.0) * s
    height = (bottom - top) * s
    x0, x1 = (left - w / 2.0) * s, (right - w / 2.0) * s
    lines = [f"# Made by tools/art from the unit's description; edit that instead.",
             f"skeleton {name}", f"size {_num(x1 - x0)} {_num(height)}", ""]
    shadow_w = max(24.0, (right - left) * s * 0.8)
    lines.append(f"image shadow ellipse {int(shadow_w)} {int(shadow_w * 0.32)} color #00000055")
    for part in picture_sizes:
        lines.append(f"image {part} file {part}.png")
    lines += ["", "bone root", "bone facing parent root", "bone figure parent facing",
              f"bone ATTACH_BODY parent figure at 0 {_num(height * 0.45)}",
              f"bone ATTACH_HEAD parent figure at 0 {_num(height * 0.85)}",
              f"bone ATTACH_HUD parent root at 0 {_num(height + 12)}", "",
              "slot shadow bone root part shadow", "slot figure bone figure part stand_0",
              "slot hitbox bone root part hitbox", "", "part shadow slot shadow at 0 2"]
    for part in picture_sizes:
        lines.append(f"part {part} slot figure at 0 {_num(centre_y)} scale {_num(s)} {_num(s)}")
    lines.append(f"box hitbox slot hitbox points {_num(x0)} 0 {_num(x1)} 0 {_num(x1)} {_num(height)} "
                 f"{_num(x0)} {_num(height)}")
    for skin, colour in [("standard", WHITE)] + [k for k in unit.skins if k[0] != "standard"]:
        lines += ["", f"skin {skin}"]
        for part in picture_sizes:
            lines.append(f"part {part} slot figure at 0 {_num(centre_y)} scale {_num(s)} {_num(s)} color {colour}")
    lines.append("")
    if any(sound for _, _, sound in unit.sounds):
        lines.append("event playsound string none")
    for animation in unit_animations(unit, picture_sizes):
        sounds = [(t, n) for state, t, n in unit.sounds if state == animation.name]
        animation.events = sorted(animation.events + sounds)
        for direction in [None] + list(DIRECTIONS):
            # Mirrored when the direction looks the other way than the pictures do.
            flip = direction is not None and (direction in LOOKS_LEFT) != unit.looks_left
            suffix = "" if direction is None else f"_0{direction}"
            lines.append(f"animation {animation.name}{suffix}")
            lines += animation.lines(flip)
    return "\n".join(lines) + "\n"


def _frames(unit, kind):
    if kind not in unit.sequences:
        return 0.1, [], {}
    step, sources, options, _ = unit.sequences[kind]
    return step, [f"{kind}_{i}" for i in range(len(sources))], options


def unit_animations(unit, sizes):
    s = unit.scale
    stand = "stand_0"
    idle_step, idle, idle_opts = _frames(unit, "idle")
    move_step, move, _ = _frames(unit, "move")
    attack_step, attack, attack_opts = _frames(unit, "attack")
    magic_step, magic, _ = _frames(unit, "magic")
    hit_step, hit, _ = _frames(unit, "hit")
    die_step, die, _ = _frames(unit, "die")
    animations = []

    hold = idle_opts.get("hold", 2.4)
    a = Animation("stand_idle", hold + len(idle) * idle_step if idle else 2.4)
    a.attach = [(0, stand)] + [(hold + i * idle_step, p) for i, p in enumerate(idle)]
    a.scale = [(0, 1, 1, "ease"), (a.duration / 2, 1, 1.015, "ease"), (a.duration, 1, 1, "linear")]
    animations.append(a)

    rise = _frames(unit, "move")[2].get("rise", 4) if move else 4
    a = Animation("move", max(0.5, len(move) * move_step) if move else 0.5)
    a.attach = [(i * move_step, p) for i, p in enumerate(move)] or [(0, stand)]
    half = a.duration / 2
    a.translate = [(0, 0, 0, "ease-out"), (half, 0, rise * s, "ease-in"), (a.duration, 0, 0, "linear")]
    if not move:
        a.rotate = [(0, -2, "ease"), (half, 2, "ease"), (a.duration, -2, "linear")]
    animations.append(a)

    a = Animation("pre_move", 0.15)
    a.attach = [(0, move[0] if move else stand)]
    a.scale = [(0, 1, 1, "ease-out"), (0.15, 1.04, 0.94, "linear")]
    animations.append(a)

    a = Animation("post_move", 0.2)
    a.attach = [(0, stand)]
    a.scale = [(0, 1.05, 0.93, "ease-out"), (0.2, 1, 1, "linear")]
    animations.append(a)

    strike = attack_opts.get("strike", max(0, len(attack) - 1) * attack_step)
    lunge = attack_opts.get("lunge", 8) * s
    a = Animation("stand_attack", max(len(attack) * attack_step, strike + 0.15) + 0.25)
    a.attach = [(i * attack_step, p) for i, p in enumerate(attack)] or [(0, stand)]
    a.attach.append((max(len(attack) * attack_step, strike + 0.15), stand))
    a.translate = [(0, 0, 0, "ease-in"), (strike, lunge, 0, "ease-out"), (a.duration, 0, 0, "linear")]
    animations.append(a)

    a = Animation("hit", max(0.45, len(hit) * hit_step + 0.1))
    a.attach = [(i * hit_step, p) for i, p in enumerate(hit)] or [(0, stand)]
    a.attach.append((a.duration - 0.1, stand))
    a.translate = [(0, -3 * s, 0, "ease-out"), (a.duration, 0, 0, "linear")]
    a.color = [(0, "#ff8080ff", "ease-out"), (0.2, WHITE, "linear")]
    animations.append(a)

    length = len(die) * die_step
    a = Animation("fade_out", max(1.0, length + 0.4))
    a.attach = [(i * die_step, p) for i, p in enumerate(die)] or [(0, hit[-1] if hit else stand)]
    a.color = [(0, WHITE, "ease-in"), (a.duration, "#ffffff00", "linear")]
    if not die:
        a.translate = [(0, 0, 0, "ease-in"), (a.duration, 0, -6 * s, "linear")]
    animations.append(a)

    a = Animation("fade_in", 0.6)
    a.attach = [(0, stand)]
    a.color = [(0, "#ffffff00", "ease-out"), (0.6, WHITE, "linear")]
    a.scale = [(0, 0.9, 1.1, "ease-out"), (0.6, 1, 1, "linear")]
    animations.append(a)

    a = Animation("stunned", 1.2)
    a.attach = [(0, hit[0] if hit else stand)]
    a.rotate = [(0, 0, "ease"), (0.3, -5, "ease"), (0.6, 0, "ease"), (0.9, 5, "ease"), (1.2, 0, "linear")]
    animations.append(a)

    a = Animation("frozen", 1.0)
    a.attach = [(0, hit[0] if hit else stand)]
    a.color = [(0, "#9cc4ffff", "stepped"), (1.0, "#9cc4ffff", "linear")]
    animations.append(a)

    a = Animation("channeling_loop", max(0.8, len(magic) * magic_step))
    a.attach = [(i * magic_step, p) for i, p in enumerate(magic)] or [(0, stand)]
    a.color = [(0, WHITE, "ease"), (a.duration / 2, "#d8e8ffff", "ease"), (a.duration, WHITE, "linear")]
    animations.append(a)

    if magic:
        a = Animation("stand_cast", len(magic) * magic_step + 0.25)
        a.attach = [(i * magic_step, p) for i, p in enumerate(magic)] + [(len(magic) * magic_step, stand)]
        animations.append(a)
    return animations


def effect_skel(text, file, stage_picture):
    """The skeleton description of an effect: 'picture <name> <source> [operations]' lines become
    images staged beside it (sources relative to the last 'from' folder); ranges work as in the
    other descriptions; every other line passes through to skelbuild."""
    out = ["# Made by tools/art from the effect's description; edit that instead."]
    folder = ""
    for number, raw in enumerate(text.splitlines(), 1):
        body = manifest.COMMENT.split(raw, 1)[0].rstrip()
        if not body.strip():
            continue
        indent = body[:len(body) - len(body.lstrip())]
        where = f"{file}:{number}"
        try:
            words = shlex.split(body)
        except ValueError as error:
            raise ArtError(f"{where}: {error}") from None
        for line in manifest.expand(words, where):
            statement = manifest.Statement(line[0], line[1:], file, number)
            if line[0] == "from" and not indent:
                statement.need(1, "a folder of the package")
                folder = line[1]
            elif line[0] == "picture" and not indent:
                statement.need(2, "a name and a picture")
                source = line[2] if line[2].startswith("@") else os.path.join(folder, line[2])
                stage_picture(statement, line[1], source, line[3:])
                out.append(f"image {line[1]} file {line[1]}.png")
            else:
                out.append(indent + " ".join(_quote(w) for w in line))
    return "\n".join(out) + "\n"


def _quote(word):
    return shlex.quote(word) if " " in word else word


def run_skelbuild(skelbuild, description, out_base):
    if not skelbuild:
        raise ArtError("no skelbuild program given (--skelbuild)")
    done = subprocess.run([skelbuild, description, out_base], capture_output=True, text=True)
    if done.returncode != 0:
        raise ArtError(f"skelbuild failed on {description}: {done.stderr.strip() or done.stdout.strip()}")


def stage_unit(unit, load, stage_dir):
    """Writes every picture of the unit into the staging folder; returns (sizes, stand box)."""
    sizes = {}
    stand_box = None
    for kind in SEQUENCE_KINDS:
        if kind not in unit.sequences:
            continue
        _, sources, _, statement = unit.sequences[kind]
        for i, source in enumerate(sources):
            picture = load(statement, os.path.join(unit.folder, source) if not source.startswith("@") else source)
            picture = pictures.apply(statement, picture, unit.operations, load)
            part = f"{kind}_{i}"
            pictures.save(picture, os.path.join(stage_dir, part + ".png"))
            sizes[part] = (picture.shape[1], picture.shape[0])
            if part == "stand_0":
                stand_box = pictures.opaque_box(picture, 100) or (0, 0, picture.shape[1], picture.shape[0])
    return sizes, stand_box
