"""The fewest bytes a terminal needs to go from one screen to another, as a yardstick for
what a program actually wrote. The model: the UTF-8 bytes of every changed cell's glyph;
to reach each run of changed cells, one cursor placement with its real coordinates, or,
when it is cheaper, the unchanged cells between it and the previous run on that row written
again; a colour change (ESC [ ... m, naming only what changes, in the shortest codes for
the colours shown) only where the colour differs from the last one the terminal was given;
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


def _cells_cost(cells, pen):
    """Bytes to write these cells from the colour pen on; returns (bytes, pen after)."""
    total = 0
    for glyph, *colours in cells:
        if tuple(colours) != pen:
            total += change_cost(pen, tuple(colours))
            pen = tuple(colours)
        total += len(glyph.encode())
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


def least_bytes(before, after):
    """before, after: snapshots of ScreenSession (tests/support/pty_session.py). Returns (bytes, changed cells)."""
    (cells_before, _, pen), (cells_after, cursor, _) = before, after
    total = changed = 0
    end = None  # where the last glyph left the cursor
    for row, (old_line, new_line) in enumerate(zip(cells_before, cells_after)):
        for start, stop in _runs(old_line, new_line):
            placement = cursor_cost(row, start)
            if end is not None and end[0] == row:
                bridge, bridged_pen = _cells_cost(new_line[end[1]:start], pen)
                if bridge < placement:
                    placement, pen = bridge, bridged_pen
            run, pen = _cells_cost(new_line[start:stop], pen)
            total += placement + run
            changed += stop - start
            end = (row, stop)
    row, column, hidden = cursor
    if not hidden and (row, column) != end and (end is not None or cursor != before[1]):
        total += cursor_cost(row, column)
    return total, changed
