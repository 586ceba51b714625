"""The fewest bytes a terminal needs to go from one screen to another, as a yardstick for
what a program actually wrote. The model: the UTF-8 bytes of every changed cell's glyph;
to reach each run of changed cells, one cursor placement with its real coordinates, or,
when it is cheaper, the unchanged cells between it and the previous run on that row written
again; a colour change (ESC [ ... m, naming only what changes, in the shortest codes for
the colours shown) only where the colour differs from the last one the terminal was given
(for a blank, only its background);
and one more placement for a visible cursor that does not end where the last glyph left it. It is worked out greedily,
run by run, so it is a close reference rather than a proven minimum."""

try:
    from pyte.graphics import FG_BG_256
except ImportError:
    FG_BG_256 = []

_INDEX_256 = {colour: index for index, colour in enumerate(FG_BG_256)}


# The eight colour names and "default" take a two-digit code (30 to 39, 40 to 49); pyte
# names the bright ones alike. Anything else is a colour of the 256-colour map.
_NAMED = {"black", "red", "green", "brown", "blue", "magenta", "cyan", "white", "default"}


def _colour_code(colour, background):
    if colour in _NAMED:
        return "4x" if background else "3x"
    return ("48;5;" if background else "38;5;") + str(_INDEX_256.get(colour, 255))


def change_cost(pen, rendition):
    """The shortest ESC [ ... m from one rendition to another: only what changes is named,
    unless bold or reverse has to go, which takes a reset and then everything."""
    foreground, background, bold, reverse = rendition
    old_foreground, old_background, old_bold, old_reverse = pen or (None, None, None, None)
    reset = pen is None or (old_bold and not bold) or (old_reverse and not reverse)
    parameters = ["0"] if reset and pen is not None else []
    if reset or foreground != old_foreground:
        parameters.append(_colour_code(foreground, False))
    if reset or background != old_background:
        parameters.append(_colour_code(background, True))
    if bold and (reset or not old_bold):
        parameters.append("1")
    if reverse and (reset or not old_reverse):
        parameters.append("7")
    return len("\x1b[" + ";".join(parameters) + "m")


def cursor_cost(row, column):
    return len(f"\x1b[{row + 1};{column + 1}H")


def _stretch_cost(glyph, colours, count, fewer, to_row_end):
    """Bytes for count cells of one glyph in one colour, the colour already set."""
    size = len(glyph.encode())
    cost = count * size
    if fewer and count > 1:
        cost = min(cost, size + len(f"\x1b[{count - 1}b"))
        if glyph == " " and not colours[3]:
            cost = min(cost, 3 if to_row_end else len(f"\x1b[{count}X") + len(f"\x1b[{count}C"))
    return cost


def _cells_cost(cells, pen, fewer=False, to_row_end=False):
    """Bytes to write these cells from the colour pen on; returns (bytes, pen after)."""
    total = 0
    at = 0
    while at < len(cells):
        count = 1
        while fewer and at + count < len(cells) and cells[at + count] == cells[at]:
            count += 1
        glyph, *colours = cells[at]
        # A blank's foreground does not show: a pen of the same background will do.
        blank_as_is = glyph == " " and pen is not None and not colours[3] and not pen[3] and pen[1] == colours[1]
        if tuple(colours) != pen and not blank_as_is:
            total += change_cost(pen, tuple(colours))
            pen = tuple(colours)
        total += _stretch_cost(glyph, colours, count, fewer, to_row_end and at + count == len(cells))
        at += count
    return total, pen


def _runs(old_line, new_line):
    column = 0
    while column < len(new_line):
        if new_line[column] == old_line[column]:
            column += 1
            continue
        start = column
        while column < len(new_line) and new_line[column] != old_line[column]:
            column += 1
        yield start, column


def _least(cells_before, cells_after, cursor, moved, pen, fewer):
    total = changed = 0
    end = None  # where the last glyph left the cursor
    for row, (old_line, new_line) in enumerate(zip(cells_before, cells_after)):
        for start, stop in _runs(old_line, new_line):
            placement = cursor_cost(row, start)
            if end is not None and end[0] == row:
                bridge, bridged_pen = _cells_cost(new_line[end[1]:start], pen, fewer)
                if bridge < placement:
                    placement, pen = bridge, bridged_pen
            run, pen = _cells_cost(new_line[start:stop], pen, fewer, stop == len(new_line))
            total += placement + run
            changed += stop - start
            end = (row, stop)
    row, column, hidden = cursor
    if not hidden and (row, column) != end and (end is not None or moved):
        total += cursor_cost(row, column)
    return total, changed


def least_bytes(before, after, fewer=False):
    """before, after: snapshots of ScreenSession (tests/support/pty_session.py); fewer: with
    the terminal's repeat and erase. Returns (bytes, changed cells)."""
    (cells_before, cursor_before, pen), (cells_after, cursor, _) = before, after
    best = _least(cells_before, cells_after, cursor, cursor != cursor_before, pen, fewer)
    if not fewer:
        return best
    # Blanks of one background look alike: the erase leaves each as it is.
    plain_blank = lambda cell: cell[0] == " " and not cell[4]  # noqa: E731
    backgrounds, blank_of = {}, {}
    for line in cells_after:
        for cell in line:
            if plain_blank(cell):
                backgrounds[cell[2]] = backgrounds.get(cell[2], 0) + 1
                blank_of.setdefault(cell[2], cell)
    if backgrounds:
        blank = blank_of[max(backgrounds, key=backgrounds.get)]
        erased = tuple(tuple(cell if plain_blank(cell) and cell[2] == blank[2] else blank for cell in line)
                       for line in cells_after)
        first = change_cost(pen, tuple(blank[1:])) + len("\x1b[H\x1b[J")
        total, _ = _least(erased, cells_after, cursor, True, tuple(blank[1:]), fewer)
        if first + total < best[0]:
            changed = sum(a != b for old, new in zip(cells_before, cells_after) for a, b in zip(old, new))
            best = (first + total, changed)
    return best
