#!/usr/bin/env python3
"""Reads what `tmux capture-pane -p -e` wrote and answers for a stretch of cells of one row:
its text and, for each cell, the colours it is drawn in, so that a test can check colours
cell by cell as a user sees them.

    pane_cells.py --screen CAPTURE [DEFAULT_BG]
        prints every row's text as it looks: each cell that looks like a blank (see below) a
        blank, so that two terminals that drew the same look by different glyphs compare
        equal.
    pane_cells.py CAPTURE ROW COLUMN [COUNT [DEFAULT_BG]]
        prints "FG BG BOLD|TEXT" of the stretch, or "mixed|TEXT" when its cells differ in
        colour. A blank's foreground cannot be seen, so blanks only count with their
        background, and a stretch of blanks alone has the foreground "-". A cell counts as it
        looks: a full block is a blank of its colour, a glyph in its own background a blank. The capture names a colour only where it changes, from one line to the
        next too, so the lines above are read first. tmux (3.3) leaves out a background of palette black at the start of a
        line, so the caller says what the terminal's default background stands for. It
        also leaves out the cells at the end of a line that an erase filled: they are in
        the background the line's last escape left set.

Colours are printed as tmux keeps them: "5:N" for a 256-colour index, "N" for the eight
ANSI colours (with 8 to 15 for the bright ones), "d" for the terminal's default.
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def cells_of(line, fg="d", bg="d", bold=False):
    """The cells of a captured line, from the colours the lines above left set (tmux names a
    colour only where it changes, across line ends too), and the colours set at its end."""
    cells = []
    at = 0
    while at < len(line):
        match = SGR.match(line, at)
        if match:
            params = [int(p) if p else 0 for p in re.split("[;:]", match.group(1))] or [0]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    fg, bg, bold = "d", "d", False
                elif p == 1:
                    bold = True
                elif p == 22:
                    bold = False
                elif 30 <= p <= 37:
                    fg = str(p - 30)
                elif 90 <= p <= 97:
                    fg = str(p - 90 + 8)
                elif 40 <= p <= 47:
                    bg = str(p - 40)
                elif 100 <= p <= 107:
                    bg = str(p - 100 + 8)
                elif p == 39:
                    fg = "d"
                elif p == 49:
                    bg = "d"
                elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                    if p == 38:
                        fg = "5:%d" % params[i + 2]
                    else:
                        bg = "5:%d" % params[i + 2]
                    i += 2
                i += 1
            at = match.end()
            continue
        cells.append((line[at], fg, bg, bold))
        at += 1
    return cells, (fg, bg, bold)


def as_seen(glyph, fg, bg, bold):
    """A cell as it looks: nothing of a glyph in its own background shows, and a full block
    is its colour alone (bold may brighten the foreground on eight colours)."""
    if not bold and glyph == "\u2588":
        return (" ", fg, fg, False)
    if not bold and fg == bg and fg != "d":
        return (" ", fg, bg, False)
    return (glyph, fg, bg, bold)


def screen_as_seen(lines, default_bg="d"):
    """Every row's text as it looks."""
    state = ("d", "d", False)
    rows = []
    for line in lines:
        cells, state = cells_of(line, *state)
        cells = [(c, fg, default_bg if bg == "d" else bg, bold) for c, fg, bg, bold in cells]
        rows.append("".join(as_seen(*cell)[0] for cell in cells).rstrip(" "))
    return rows


def main():
    if sys.argv[1] == "--screen":
        with open(sys.argv[2], encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        print("\n".join(screen_as_seen(lines, sys.argv[3] if len(sys.argv) > 3 else "d")))
        return
    capture, row, column = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    with open(capture, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    state = ("d", "d", False)
    cells = []
    for line in lines[:row]:
        cells, state = cells_of(line, *state)
    if row > len(lines):
        cells = []
    last_bg = state[1]
    # tmux leaves trailing blanks in the default colours out of its capture, and erased ones.
    cells += [(" ", "d", last_bg, False)] * (column + count - 1 - len(cells))
    stretch = cells[column - 1:column - 1 + count]
    default_bg = sys.argv[5] if len(sys.argv) > 5 else "d"
    stretch = [(c, fg, default_bg if bg == "d" else bg, bold) for c, fg, bg, bold in stretch]
    stretch = [as_seen(*cell) for cell in stretch]
    text = "".join(c for c, _, _, _ in stretch)
    backgrounds = {bg for _, _, bg, _ in stretch}
    seen = [(fg, bold) for c, fg, _, bold in stretch if c not in " \u00a0"]
    foregrounds = set(seen) or {("-", False)}
    if len(backgrounds) != 1 or len(foregrounds) != 1:
        print("mixed|" + text)
        return
    bg = backgrounds.pop()
    fg, bold = foregrounds.pop()
    print("%s %s %s|%s" % (fg, bg, "bold" if bold else "plain", text))


if __name__ == "__main__":
    main()
