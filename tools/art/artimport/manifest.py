"""Reads an art description: one statement per line, '# ' starts a comment, an indented line
continues the one above it, and "{a..b}" ranges count through numbers."""
import re
import shlex

from . import ArtError

RANGE = re.compile(r"\{(\d+)\.\.(\d+)\}")
# "#" followed by a blank or the end of the line; "#rrggbb" is a colour.
COMMENT = re.compile(r"#(?=\s|$)")
# Statements that make one thing each and repeat over a range in their name.
REPEATING = {"frame", "sound", "picture", "part"}


class Statement:
    """One statement: its keyword, its words and where it stands."""

    def __init__(self, keyword, words, file, line):
        self.keyword = keyword
        self.words = words
        self.file = file
        self.line = line

    def where(self):
        return f"{self.file}:{self.line}"

    def fail(self, reason):
        raise ArtError(f"{self.where()}: {reason}")

    def need(self, count, usage):
        if len(self.words) < count:
            self.fail(f"'{self.keyword}' needs {usage}")


def _step(text, i):
    """The text with each range replaced by its i-th value (ranges may count down)."""
    def value(m):
        first, last = int(m.group(1)), int(m.group(2))
        n = first + i if last >= first else first - i
        return str(n).zfill(len(m.group(1)))
    return RANGE.sub(value, text)


def _count(text, where):
    counts = {abs(int(m.group(2)) - int(m.group(1))) + 1 for m in RANGE.finditer(text)}
    if len(counts) > 1:
        raise ArtError(f"{where}: the ranges of one line must have the same length")
    return counts.pop() if counts else 0


def expand(words, where):
    """Statements whose name (second word) holds a range repeat for each step of all the line's
    ranges together; elsewhere a word with a range stands for the words it counts through."""
    if len(words) > 1 and words[0] in REPEATING and RANGE.search(words[1]):
        count = _count(" ".join(words), where)
        return [[_step(word, i) for word in words] for i in range(count)]
    expanded = []
    for word in words:
        count = _count(word, where)
        expanded.extend([_step(word, i) for i in range(count)] if count else [word])
    return [expanded]


def parse(text, file):
    """The statements of a description, ranges expanded."""
    logical = []
    for number, raw in enumerate(text.splitlines(), 1):
        body = COMMENT.split(raw, 1)[0]
        if not body.strip():
            continue
        if raw[0] in " \t" and logical:
            logical[-1][1] += " " + body.strip()
        else:
            logical.append([number, body.strip()])
    statements = []
    for number, body in logical:
        where = f"{file}:{number}"
        try:
            words = shlex.split(body)
        except ValueError as error:
            raise ArtError(f"{where}: {error}") from None
        for line in expand(words, where):
            statements.append(Statement(line[0], line[1:], file, number))
    return statements


def read(path, display=None):
    try:
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
    except OSError as error:
        raise ArtError(f"{display or path}: cannot read ({error.strerror})") from None
    return parse(text, display or path)


def number(statement, text, what):
    try:
        return float(text)
    except ValueError:
        statement.fail(f"{what} must be a number, not '{text}'")


def colour(statement, text):
    """'#rrggbb' or '#rrggbbaa' as a tuple of four ints."""
    if not re.fullmatch(r"#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?", text):
        statement.fail(f"a colour is #rrggbb or #rrggbbaa, not '{text}'")
    value = text[1:] + ("ff" if len(text) == 7 else "")
    return tuple(int(value[i:i + 2], 16) for i in range(0, 8, 2))
