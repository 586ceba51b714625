"""The fewest bytes a terminal needs to go from one screen to another, as the yardstick for
what a program wrote, worked out by a dynamic programme and checked by replaying it.

    terminal = Terminal.of("xterm-256color")          # what the entry declares
    terminal = Terminal.of("tmux-256color", tmux=True)  # what tmux 3.2 and later does
    count, stream = least_bytes(before, after, terminal)  # snapshots of pty_session

The programme goes over the rows top to bottom and each row left to right. Its state is the
cursor's column, the pen (the rendition the next glyph is drawn in), the character set in
use, the colour an erase to the end of the row left behind and the colour an erase of the
display left the rows below in. Its steps: a glyph, in the line-drawing set where the entry
has the glyph there (smacs, rmacs, acsc; not where it says the set is ignored in UTF-8,
U8#1), in a pen reached by the shortest ESC [ ... m from the pen before, and with
ESC [ n b for the same glyph again where the terminal repeats (rep; inside tmux ASCII
only); a move (CUP, CUF, CUB, CUU, CUD, CR, LF, BS, HT, HPA, VPA, a parameter of 1 left out
as ECMA-48 allows); ESC [ n X with a move past it, ESC [ K, and ESC [ J from any cell or
ESC [ 2 J first, in the pen's background where the terminal erases in it (bce; otherwise in
the default colours), an erase of the display in one of the target's three commonest blank
colours; the glyph in column 80 followed by the first glyph of the next row, where the right
margin wraps late (am and xenl). The cursor ends where the target has it, when it shows,
and the character set is the usual one at the end. What a program sets once for its run
(the alternate screen, enacs, the start question) is not counted. Left out are only steps
that cannot come out shorter than one tried: a repeat or an erase that stops inside a run
of one look (but for a shorter count, or a tab stop after the erase), a move that stops on
a cell already right short of the next one that is not (but for a run's start or a tab
stop, from where glyphs again may be the way).

A cell counts by how it looks (look): a blank in its background is a blank whatever its
foreground; a full block (█) is a blank in its foreground; and any glyph in equal fore- and
background is a blank of that colour: of the code page's glyphs on these screens, the
shades ░ ▒ ▓ and the half blocks ▀ ▄ ▌ ▐ in one colour, as the shadow is drawn. On a terminal
of eight colours bold shows as the bright foreground and nothing else.

Each least is replayed on the harness's screen model (tests/support/pty_session.py), set
up as the terminal, and must give the target screen cell for cell, by look."""

import functools
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))

from pty_session import pyte, screen_snapshot  # noqa: E402

if pyte:
    from pty_session import AnsweringScreen, RepeatingStream  # noqa: E402
    from pyte.charsets import VT100_MAP
else:
    VT100_MAP = ""

ROWS, COLUMNS = 25, 80
ESC = "\x1b"
BLANKS = {" ", "\u00a0", ""}
FULL_BLOCK = "\u2588"
TAB = 8


def _terminfo(name):
    """The entry's capabilities: flags as True, numbers as int, strings decoded."""
    text = subprocess.run(["infocmp", "-1", "-x", name], capture_output=True, text=True, check=True).stdout
    caps = {}
    for line in text.splitlines():
        if not line.startswith("\t"):
            continue
        entry = line.strip().rstrip(",")
        if "=" in entry:
            key, value = entry.split("=", 1)
            caps[key] = _unescape(value)
        elif "#" in entry:
            key, value = entry.split("#", 1)
            caps[key] = int(value, 0)
        else:
            caps[entry] = True
    return caps


def _unescape(value):
    out, at = [], 0
    while at < len(value):
        c = value[at]
        if c == "\\" and at + 1 < len(value):
            nxt = value[at + 1]
            out.append({"E": ESC, "e": ESC, "n": "\n", "r": "\r", "t": "\t", "s": " "}.get(nxt, nxt))
            at += 2
        elif c == "^" and at + 1 < len(value):
            out.append(chr(ord(value[at + 1]) & 0x1F))
            at += 2
        else:
            out.append(c)
            at += 1
    return "".join(out)


class Terminal:
    """What a terminal does, as the least may use it."""

    def __init__(self, name, caps, tmux=False, utf8=True):
        self.name = name + (" inside tmux" if tmux else "")
        self.colours = caps.get("colors", 8)
        # tmux 3.2 and later: ECH, background-colour erase, REP of ASCII, whatever the entry says.
        self.repeats = "ascii" if tmux else ("all" if "rep" in caps else None)
        self.ech = tmux or "ech" in caps
        self.bce = tmux or caps.get("bce", False)
        self.el = "el" in caps
        self.ed = "clear" in caps or "ed" in caps
        self.hpa, self.vpa = "hpa" in caps, "vpa" in caps
        self.tabs = "ht" in caps and caps.get("it", 0) == TAB
        self.backspace = caps.get("cub1") == "\b"
        self.wraps = caps.get("am", False) and caps.get("xenl", False)
        self.civis, self.cnorm = caps.get("civis", ESC + "[?25l"), caps.get("cnorm", ESC + "[?25h")
        # The line-drawing set, unless the entry says it is ignored in UTF-8 (U8#1).
        self.smacs = self.rmacs = None
        self.acs = {}
        if "smacs" in caps and "rmacs" in caps and "acsc" in caps and not (utf8 and caps.get("U8") == 1):
            self.smacs, self.rmacs = caps["smacs"], caps["rmacs"]
            pairs = caps["acsc"]
            for at in range(0, len(pairs) - 1, 2):
                sent = pairs[at + 1]
                shown = VT100_MAP[ord(sent)] if VT100_MAP else sent
                if shown != sent:
                    self.acs.setdefault(shown, sent)
        # Bytes the line-drawing set shows otherwise than as themselves.
        self.remapped = {chr(code) for code in range(128) if VT100_MAP and VT100_MAP[code] != chr(code)}

    @classmethod
    @functools.lru_cache(maxsize=None)
    def of(cls, name, tmux=False, without=()):
        """The terminal of an entry, inside tmux or not, with features left out (without)."""
        terminal = cls(name, _terminfo(name), tmux)
        return terminal.without(*without) if without else terminal

    def without(self, *features):
        """The same terminal with features left out (repeats, ech, bce, el, acs, wraps, ...)."""
        other = object.__new__(Terminal)
        other.__dict__.update({key: value for key, value in self.__dict__.items() if not key.startswith("_")})
        other.name = self.name + " without " + ", ".join(features)
        for feature in features:
            if feature == "acs":
                other.smacs = other.rmacs = None
                other.acs = {}
            elif feature == "repeats":
                other.repeats = None
            else:
                setattr(other, feature, False)
        return other


# --- How a cell looks

def look(cell, terminal):
    """What a cell shows: ("blank", colour) or (glyph, fg, bg, bold, underscore, italics)."""
    glyph, fg, bg, bold, reverse, underscore, italics = cell
    fg = "fg" if fg == "default" else fg
    bg = "bg" if bg == "default" else bg
    if reverse:
        fg, bg = bg, fg
    if bold and terminal.colours < 16:
        if isinstance(fg, int) and fg < 8:
            fg += 8
        bold = False
    if glyph == FULL_BLOCK:
        return ("blank", fg)
    if not underscore and (glyph in BLANKS or fg == bg):
        return ("blank", bg)
    return (glyph, fg, bg, bold, underscore, italics)


# --- Bytes of each step

def _parameter(n):
    return "" if n == 1 else str(n)


def _colour_code(value, background, terminal):
    base = 40 if background else 30
    if value == "default":
        return str(base + 9)
    if isinstance(value, int):
        if value < 8:
            return str(base + value)
        if value < 16 and terminal.colours >= 16:
            return str(base + 60 + value - 8)
        return ("48;5;" if background else "38;5;") + str(value)
    return ("48;2;" if background else "38;2;") + ";".join(str(int(value[i:i + 2], 16)) for i in (0, 2, 4))


_SWITCHES = (("bold", 2, "1", "22"), ("reverse", 3, "7", "27"), ("underscore", 4, "4", "24"), ("italics", 5, "3", "23"))
DEFAULT_PEN = ("default", "default", False, False, False, False)


def sgr(old, new, terminal):
    """The shortest ESC [ ... m from pen old to pen new ("" when they are one)."""
    if old == new:
        return ""
    return _sgr(old, new, terminal)


def _sgr(old, new, terminal):
    cache = terminal.__dict__.setdefault("_sgr", {})
    found = cache.get((old, new))
    if found is not None:
        return found
    changes = []
    for index, background in ((0, False), (1, True)):
        if old[index] != new[index]:
            changes.append(_colour_code(new[index], background, terminal))
    for _, index, on, off in _SWITCHES:
        if old[index] != new[index]:
            changes.append(on if new[index] else off)
    reset = [""]
    for index, background in ((0, False), (1, True)):
        if new[index] != "default":
            reset.append(_colour_code(new[index], background, terminal))
    for _, index, on, _ in _SWITCHES:
        if new[index]:
            reset.append(on)
    best = min((ESC + "[" + ";".join(changes) + "m", ESC + "[" + ";".join(reset) + "m"), key=len)
    cache[(old, new)] = best
    return best


def cup(row, column):
    if column == 0:
        return f"{ESC}[{_parameter(row + 1)}H"
    return f"{ESC}[{'' if row == 0 else row + 1};{column + 1}H"


class Moves:
    """The shortest moves of the cursor on one terminal."""

    def __init__(self, terminal):
        self.terminal = terminal
        self.across = [[None] * COLUMNS for _ in range(COLUMNS)]
        for start in range(COLUMNS):
            self._from(start)
        # From the pending wrap in column 80 only an absolute move is sure on every terminal.
        self.after_wrap = []
        for column in range(COLUMNS):
            options = ["\r" + self.across[0][column]]
            if terminal.hpa:
                options.append(f"{ESC}[{_parameter(column + 1)}G")
            self.after_wrap.append(min(options, key=len))
        self.cache = {}

    def _steps(self, column):
        terminal = self.terminal
        yield 0, "\r"
        if terminal.hpa:
            for to in range(COLUMNS):
                yield to, f"{ESC}[{_parameter(to + 1)}G"
        for to in range(column + 1, COLUMNS):
            yield to, f"{ESC}[{_parameter(to - column)}C"
        for to in range(column):
            yield to, f"{ESC}[{_parameter(column - to)}D"
        if terminal.backspace and column:
            yield column - 1, "\b"
        if terminal.tabs and column < COLUMNS - 1:
            yield min(COLUMNS - 1, (column // TAB + 1) * TAB), "\t"

    def _from(self, start):
        best = {start: ""}
        frontier = [start]
        while frontier:
            nxt = []
            for column in frontier:
                for to, step in self._steps(column):
                    way = best[column] + step
                    if to not in best or len(way) < len(best[to]):
                        best[to] = way
                        nxt.append(to)
            frontier = nxt
        self.across[start] = [best[column] for column in range(COLUMNS)]

    def vertical(self, row, to):
        if row == to:
            return ""
        options = []
        if to > row:
            options += ["\n" * (to - row), f"{ESC}[{_parameter(to - row)}B"]
        else:
            options.append(f"{ESC}[{_parameter(row - to)}A")
        if self.terminal.vpa:
            options.append(f"{ESC}[{_parameter(to + 1)}d")
        return min(options, key=len)

    def move(self, row, column, to_row, to_column):
        """From (row, column) to (to_row, to_column); column 80 is the pending wrap."""
        key = (row, column, to_row, to_column)
        found = self.cache.get(key)
        if found is None:
            if column == COLUMNS:
                way = self.after_wrap[to_column] + self.vertical(row, to_row)
            else:
                way = self.vertical(row, to_row) + self.across[column][to_column]
            found = min((way, cup(to_row, to_column)), key=len)
            self.cache[key] = found
        return found


def glyph_bytes(glyph, in_acs, terminal):
    """How a glyph is sent in the character set in use, or None where it cannot be."""
    if in_acs:
        if glyph in terminal.acs:
            return terminal.acs[glyph]
        if glyph in terminal.remapped:
            return None
    return glyph


# --- The programme

class _Row:
    """One row's target looks, what is there now, and where runs of equal looks end."""

    def __init__(self, target_cells, base_looks, terminal):
        self.cells = target_cells
        self.want = [look(cell, terminal) for cell in target_cells]
        self.base = base_looks
        self.run_end = [0] * COLUMNS
        end = COLUMNS
        for x in range(COLUMNS - 1, -1, -1):
            if x + 1 < COLUMNS and self.want[x + 1] != self.want[x]:
                end = x + 1
            self.run_end[x] = end
        self.run_start = [x == 0 or self.want[x] != self.want[x - 1] for x in range(COLUMNS)]
        self.suffix = {}

    def targets(self, column, erased):
        """Where a move from a column that looks right may go: the next column that does not,
        or a column before it."""
        key = ("targets", column, erased)
        found = self.suffix.get(key)
        if found is None:
            wrong = next((x for x in range(column, COLUMNS) if not self.right(x, erased)), None)
            found = []
            if wrong is not None:
                # Or on to a cell from which glyphs again are the way: a run's start, or where
                # a tab stops.
                found = [x for x in range(column + 1, wrong) if self.run_start[x] or x % TAB == 0] + [wrong]
            self.suffix[key] = found
        return found

    def fewest(self):
        """At least one byte for each run of one look that is no blank and is not right yet:
        only a glyph in it makes it (an erase makes blanks, a repeat stays in its run)."""
        count, x = 0, 0
        while x < COLUMNS:
            end = self.run_end[x]
            if self.want[x][0] != "blank" and any(not self.right(c, None) for c in range(x, end)):
                count += 1
            x = end
        return count

    def right_from(self, erased, wrong=False):
        """The first column from which the row looks right to its end; with wrong, the first
        column that does not look right (None if none)."""
        if wrong:
            key = ("wrong", erased)
            if key not in self.suffix:
                self.suffix[key] = next((x for x in range(COLUMNS) if not self.right(x, erased)), None)
            return self.suffix[key]
        found = self.suffix.get(erased)
        if found is None:
            found = COLUMNS
            while found > 0 and self.right(found - 1, erased):
                found -= 1
            self.suffix[erased] = found
        return found

    def right(self, x, erased):
        """Whether cell x looks right with the erase colour erased (None: as it is)."""
        now = self.base[x] if erased is None else ("blank", erased)
        return now == self.want[x]


def _pens_for(cell, want, pen, terminal):
    """Pens and glyphs that draw a cell that looks like want."""
    cache = terminal.__dict__.setdefault("_pens", {})
    found = cache.get((cell, pen))
    if found is None:
        found = cache[(cell, pen)] = _pens_of(cell, want, pen, terminal)
    return found


def _pens_of(cell, want, pen, terminal):
    glyph, fg, bg, bold, reverse, underscore, italics = cell
    natural = (fg, bg, bold, reverse, underscore, italics)
    options = [(natural, glyph)]
    if want[0] == "blank":
        colour = want[1]
        value = "default" if colour == "bg" else colour
        if colour != "fg":
            options.append(((fg, value, bold, False, False, italics), " "))
            options.append(((pen[0], value, pen[2], False, False, pen[5]), " "))
            if pen[3]:
                options.append(((value, pen[1], pen[2], True, False, pen[5]), " "))
        fg_value = "default" if colour == "fg" else colour
        if colour != "bg":
            if isinstance(fg_value, int) and fg_value >= 8 and terminal.colours < 16:
                options.append(((fg_value - 8, pen[1], True, False, False, pen[5]), FULL_BLOCK))
            else:
                options.append(((fg_value, pen[1], pen[2] if terminal.colours >= 16 else False, False, False,
                                 pen[5]), FULL_BLOCK))
        options.append((pen, " "))
        options.append((pen, FULL_BLOCK))
    else:
        if not reverse and not bold:
            options.append(((bg, fg, False, True, underscore, italics), glyph))
        options.append((pen, glyph))
    seen, result = set(), []
    for option in options:
        if option in seen:
            continue
        seen.add(option)
        pen_option, drawn = option
        if look((drawn,) + pen_option, terminal) == want:
            result.append(option)
    return result


class _States(list):
    """One dict for each column from -1 on, of in-row keys ("row", y, x, ...), and the cost
    above which a state cannot lead to a least (a way already known)."""

    def __init__(self, limit, rest):
        super().__init__({} for _ in range(COLUMNS + 2))
        self.limit = limit
        self.bounded = limit != float("inf")
        self.rest = rest  # erased_below -> the fewest bytes the rows below still need


def _relax(states, key, cost, back):
    if states.bounded and cost + states.rest(key[6]) > states.limit:
        return
    at = states[key[2] + 1]
    old = at.get(key)
    if old is None or cost < old[0]:
        at[key] = (cost, back)


def least_bytes(before, after, terminal, check=True):
    """The least bytes from screen before to screen after (snapshots of pty_session) on the
    terminal: (count, the bytes as text). With check, the bytes are replayed on the screen
    model and must give after."""
    cache = terminal.__dict__.setdefault("_least", {})
    if (before, after) in cache:
        return cache[(before, after)]
    cells_before, (row0, column0, hidden0), pen0 = before
    cells_after, (row1, column1, hidden1), _ = after
    base = [[look(cell, terminal) for cell in line] for line in cells_before]
    moves = _moves_of(terminal)
    # First without an erase of the display below a row (quick), then with it, leaving out
    # every state already dearer than the first least.
    first = _programme(cells_after, base, (row0, column0), pen0, (row1, column1, hidden1), terminal, moves,
                       False, float("inf"))
    best = _programme(cells_after, base, (row0, column0), pen0, (row1, column1, hidden1), terminal, moves,
                      True, len(first.encode())) or first
    if hidden0 != hidden1:
        best += terminal.civis if hidden1 else terminal.cnorm
    if check:
        replay_check(before, after, best, terminal)
    cache[(before, after)] = len(best.encode()), best
    return cache[(before, after)]


def _moves_of(terminal):
    moves = terminal.__dict__.get("_moves")
    if moves is None:
        moves = terminal.__dict__["_moves"] = Moves(terminal)
    return moves


def _eraser(pen, colour, terminal):
    """The pen an erase leaves blanks of colour (a look's) with, nearest to pen; None if none:
    the pen's background where the terminal erases in it, else only the default colours."""
    if colour == "fg":
        return None
    if terminal.bce:
        return (pen[0], "default" if colour == "bg" else colour, pen[2], False, False, False)
    return DEFAULT_PEN if colour == "bg" else None


def _programme(cells_after, base, start, pen0, cursor, terminal, moves, erase_below, limit):
    # The rows as they are, and as an erase of the display leaves them below it.
    rows = {}

    def row_of(y, erased_below):
        found = rows.get((y, erased_below))
        if found is None:
            looks = base[y] if erased_below is None else [("blank", erased_below)] * COLUMNS
            found = rows[(y, erased_below)] = _Row(cells_after[y], looks, terminal)
        return found

    bounds = {}

    def rest(y, erased_below):
        """The fewest bytes rows y on need at least, for leaving out dear states."""
        if y >= ROWS or limit == float("inf"):
            return 0
        found = bounds.get((y, erased_below))
        if found is None:
            found = bounds[(y, erased_below)] = row_of(y, erased_below).fewest() + rest(y + 1, erased_below)
        return found

    # Each state's way back: key -> (the key before, the bytes between), None at the start.
    trace = {}
    start_key = ("start", start[0], start[1], pen0, False, None)
    trace[start_key] = None
    done = {start_key: 0}
    # Or the whole display erased first, in one of the target's blank colours.
    if terminal.ed:
        for colour in _commonest_blanks(cells_after, terminal):
            pen = _eraser(pen0, colour, terminal)
            if pen is not None:
                text = sgr(pen0, pen, terminal) + (f"{ESC}[J" if start == (0, 0) else f"{ESC}[2J")
                key = ("start", start[0], start[1], pen, False, colour)
                done[key] = len(text)
                trace[key] = (start_key, text)
    for y in range(ROWS):
        done = _row_programme(y, row_of, rest, done, trace, terminal, moves, erase_below, limit)
    # The cursor where the target has it, the usual character set.
    best = None
    for key, cost in done.items():
        y, x, pen, in_acs = key[1:5]
        if cost > limit:
            continue
        tail = terminal.rmacs if in_acs else ""
        if not cursor[2] and (y, x) != cursor[:2]:
            tail += moves.move(y, x, cursor[0], cursor[1])
        total = cost + len(tail.encode())
        if total <= limit and (best is None or total < best[0]):
            best = (total, key, tail)
    if best is None:
        return None
    _, key, tail = best
    parts = [tail]
    while trace[key] is not None:
        key, text = trace[key]
        parts.append(text)
    return "".join(reversed(parts))


def _commonest_blanks(cells, terminal, count=3):
    """The colours of the commonest blanks of a screen, the commonest first: what an erase of
    the display may leave (a rarer one costs more than it saves)."""
    counts = {}
    for line in cells:
        for cell in line:
            seen = look(cell, terminal)
            if seen[0] == "blank" and seen[1] != "fg":
                counts[seen[1]] = counts.get(seen[1], 0) + 1
    return sorted(counts, key=counts.get, reverse=True)[:count]


def _row_programme(y, row_of, rest, done, trace, terminal, moves, erase_below, limit):
    """The done states after row y (key -> cost) from those before it. A done key is
    ("done", row, column, pen, in_acs, erased_below): the cursor, the pen, the character set,
    and the colour an erase of the display left the rows below in (None: as they were)."""
    # In-row states: ("row", y, x, erased, pen, in_acs, erased_below) -> (cost, back); x == -1
    # is column 0 reached by the wrap from the row above, from where only a glyph may come.
    states = _States(limit, lambda below: rest(y + 1, below))
    erasable = set(_commonest_blanks([row_of(r, None).cells for r in range(y + 1, ROWS)], terminal))
    after = {}
    for key, cost in done.items():
        ry, rx, pen, in_acs, below = key[1:]
        row = row_of(y, below)
        first_wrong = row.right_from(None, wrong=True)
        if first_wrong is None:
            after[key] = cost  # nothing to do on this row
            continue
        if rx == COLUMNS and ry == y - 1 and terminal.wraps:
            _relax(states, ("row", y, -1, None, pen, in_acs, below), cost, (key, ""))
        for x in {0} | set(row.targets(0, None)):
            way = "" if (ry, rx) == (y, x) else moves.move(ry, rx, y, x)
            _relax(states, ("row", y, x, None, pen, in_acs, below), cost + len(way.encode()), (key, way))
    for x in range(-1, COLUMNS + 1):
        if 0 <= x < COLUMNS and (terminal.el or terminal.ed):
            # An erase to the end of the row or of the display, before everything else from
            # the same column.
            for key, (cost, _) in list(states[x + 1].items()):
                erased, pen, in_acs, below = key[3:]
                row = row_of(y, below)
                colours = {row.want[c][1] for c in range(x, COLUMNS) if row.want[c][0] == "blank"} | {"bg"}
                for colour in colours - {"fg"}:
                    erase_pen = _eraser(pen, colour, terminal)
                    if erase_pen is None:
                        continue
                    change = sgr(pen, erase_pen, terminal)
                    if terminal.el and colour != erased:
                        text = change + f"{ESC}[K"
                        _relax(states, ("row", y, x, colour, erase_pen, in_acs, below), cost + len(text), (key, text))
                    if terminal.ed and erase_below and colour in erasable:
                        text = change + f"{ESC}[J"
                        _relax(states, ("row", y, x, colour, erase_pen, in_acs, colour), cost + len(text),
                               (key, text))
        for key, (cost, back) in states[x + 1].items():
            trace[key] = back
            erased, pen, in_acs, below = key[3:]
            row = row_of(y, below)
            if x >= 0 and all(row.right(c, erased) for c in range(x, COLUMNS)):
                done_key = ("done", y, x, pen, in_acs, below)
                if done_key not in after or cost < after[done_key]:
                    after[done_key] = cost
                    trace[done_key] = (key, "")
            if x < COLUMNS:
                _steps_from(y, row, x, key, cost, states, terminal, moves)
    return after


_REPEAT = [f"{ESC}[{_parameter(n)}b" for n in range(COLUMNS)]


def _repeat_ends(row, column, erased):
    """Where a repeat of the glyph in column may end: the end of the run of equal looks, or
    before it where the count is shorter or the row looks right from there on. Stopping
    elsewhere only leaves cells of the same look for a later step, at more bytes."""
    end = row.run_end[column]
    ends = {column + 2, column + 10, end, row.right_from(erased)}
    return [e for e in ends if column + 2 <= e <= end]


def _steps_from(y, row, x, key, cost, states, terminal, moves):
    erased, pen, in_acs, below = key[3:]
    column = max(x, 0)
    want = row.want[column]
    trace_key = key
    # A glyph, and the same glyph again.
    for new_pen, glyph in _pens_for(row.cells[column], want, pen, terminal):
        change = sgr(pen, new_pen, terminal)
        for acs in ((False, True) if terminal.smacs else (False,)):
            sent = glyph_bytes(glyph, acs, terminal)
            if sent is None:
                continue
            switch = "" if acs == in_acs else (terminal.smacs if acs else terminal.rmacs)
            text = change + switch + sent
            base_cost = cost + len(text.encode())
            _relax(states, ("row", y, column + 1, erased, new_pen, acs, below), base_cost, (trace_key, text))
            if terminal.repeats and sent == glyph and (terminal.repeats == "all" or glyph < "\x7f"):
                for end in _repeat_ends(row, column, erased):
                    rep = _REPEAT[end - column - 1]
                    _relax(states, ("row", y, end, erased, new_pen, acs, below), base_cost + len(rep),
                           (trace_key, text + rep))
    if x == -1:
        return
    # A move on past cells that look right, to the next one that does not or to the start of
    # its run (a glyph and its repeat from there); a way through the cells between is the
    # glyphs again, which the steps above try.
    if row.right(column, erased):
        for c in row.targets(column, erased):
            way = moves.move(y, column, y, c)
            _relax(states, ("row", y, c, erased, pen, in_acs, below), cost + len(way.encode()), (trace_key, way))
    # An erase of blanks and a move past them.
    if terminal.ech and want[0] == "blank":
        erase_pen = _eraser(pen, want[1], terminal)
        if erase_pen is not None:
            change = sgr(pen, erase_pen, terminal)
            # To the end of the run of blanks, or where a shorter count or a tab takes the
            # cursor on: erasing blanks that look right already costs nothing but the count.
            run_end = row.run_end[column]
            ends = {run_end, min(run_end, column + 9), column + 1}
            for end in ends | {x for x in range(column + 1, run_end) if x % TAB == 0}:
                if end < COLUMNS:
                    text = change + f"{ESC}[{_parameter(end - column)}X" + moves.move(y, column, y, end)
                    _relax(states, ("row", y, end, erased, erase_pen, in_acs, below), cost + len(text.encode()),
                           (trace_key, text))


# --- The check

def model_of(snapshot, terminal):
    """The harness's screen model, set up as the terminal with the snapshot's screen."""
    cells, (row, column, hidden), pen = snapshot
    screen = AnsweringScreen(COLUMNS, ROWS)
    screen.repeats = terminal.repeats or "none"
    for y, line in enumerate(cells):
        for x, cell in enumerate(line):
            screen.buffer[y][x] = _char(screen, cell)
    screen.cursor.y, screen.cursor.x, screen.cursor.hidden = row, column, hidden
    screen.cursor.attrs = _char(screen, (" ",) + tuple(pen))
    if terminal.smacs == ESC + "(0":
        screen.g1_charset = screen.g0_charset
    return screen


def _char(screen, cell):
    glyph, fg, bg, bold, reverse, underscore, italics = cell
    return screen.default_char._replace(data=glyph, fg=fg, bg=bg, bold=bold, reverse=reverse,
                                        underscore=underscore, italics=italics)


def replay(before, text, terminal):
    screen = model_of(before, terminal)
    RepeatingStream(screen).feed(text.encode())
    return screen_snapshot(screen)


def replay_check(before, after, text, terminal):
    """Raises AssertionError unless text takes the model from before to a screen that looks
    like after, with the cursor where after has it (when it shows)."""
    cells, cursor, _ = replay(before, text, terminal)
    for y in range(ROWS):
        for x in range(COLUMNS):
            got, want = look(cells[y][x], terminal), look(after[0][y][x], terminal)
            if got != want:
                raise AssertionError(f"{terminal.name}: the least gives {got} at row {y + 1}, column {x + 1}, "
                                     f"not {want}; bytes {text!r}")
    if not after[1][2] and cursor[:2] != after[1][:2]:
        raise AssertionError(f"{terminal.name}: the least leaves the cursor at {cursor[:2]}, not {after[1][:2]}")
