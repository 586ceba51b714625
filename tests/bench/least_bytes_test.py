#!/usr/bin/env python3
"""The least bytes of bench/least_bytes.py on small screens whose least is known by hand,
and its replay check, which must refuse bytes that do not give the target screen."""

import os
import sys
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, os.path.join(here, "..", "..", "bench"))

from pty_session import blank_snapshot, pyte  # noqa: E402

if pyte:
    from least_bytes import Terminal, least_bytes, replay_check  # noqa: E402


def screen(cells=(), cursor=(0, 0, True)):
    """A blank screen with cells {(row, column): (glyph, fg, bg)} and the cursor."""
    rows, _, pen = blank_snapshot()
    rows = [list(row) for row in rows]
    for (y, x), (glyph, fg, bg) in dict(cells).items():
        rows[y][x] = (glyph, fg, bg, False, False, False, False)
    return tuple(tuple(row) for row in rows), cursor, pen


BLUE_ROW = {(0, x): ("▓" if x % 2 else "█", 4, 4) for x in range(80)}


class LeastBytes(unittest.TestCase):
    def test_known_leasts(self):
        xterm, tmux_entry = Terminal.of("xterm-256color"), Terminal.of("tmux-256color")
        tmux, linux = Terminal.of("tmux-256color", True), Terminal.of("linux")
        cases = [
            ("nothing changes", xterm, screen(), screen(), 0),
            ("one glyph where the cursor is", xterm, screen(cursor=(0, 0, False)),
             screen({(0, 0): ("A", "default", "default")}, (0, 1, False)), 1),
            ("a glyph further on: two line feeds and a move right", xterm, screen(),
             screen({(2, 4): ("A", "default", "default")}), 7),
            ("a row of one glyph, repeated", xterm, screen(), screen({(0, x): ("x", "default", "default")
                                                                      for x in range(80)}), 6),
            ("a row of one glyph on a terminal that does not repeat", linux, screen(),
             screen({(0, x): ("x", "default", "default") for x in range(80)}), 80),
            # Shades and blocks in one colour are blanks of it: a colour and an erase.
            ("a row that looks blue, erased in blue", xterm, screen(), screen(BLUE_ROW), 8),
            ("the same where the entry has no erase in the background", tmux_entry, screen(), screen(BLUE_ROW),
             5 + 80),
            ("the same as tmux does it", tmux, screen(), screen(BLUE_ROW), 8),
            # The lower rows blue: to row 11, blue, and an erase of the rest of the display.
            ("an erase of the display from a row on", xterm, screen(),
             screen({(y, x): (" ", "default", 4) for y in range(10, 25) for x in range(80)}), 5 + 5 + 3),
            # Column 80 and the next row's first glyph: the wrap takes the cursor there.
            ("the wrap from column 80", xterm, screen(),
             screen({(0, 79): ("a", "default", "default"), (1, 0): ("b", "default", "default")}), 5 + 1 + 1),
            ("no wrap: a carriage return and a line feed", Terminal.of("xterm-256color", without=("wraps",)),
             screen(), screen({(0, 79): ("a", "default", "default"), (1, 0): ("b", "default", "default")}),
             5 + 1 + 2 + 1),
            # A line glyph in the line-drawing set: in, one byte, out.
            ("line glyphs in the line-drawing set", xterm, screen(),
             screen({(0, x): ("─│"[x % 2], "default", "default") for x in range(6)}), 3 + 6 + 3),
        ]
        for name, terminal, before, after, least in cases:
            with self.subTest(name):
                count, text = least_bytes(before, after, terminal)
                self.assertEqual(count, least, repr(text))
                self.assertEqual(count, len(text.encode()))

    def test_the_replay_refuses_what_does_not_give_the_screen(self):
        xterm = Terminal.of("xterm-256color")
        after = screen({(1, 1): ("A", 1, "default")})
        replay_check(screen(), after, "\n\x1b[31m\x1b[CA", xterm)
        for wrong in ("\n\x1b[CA", "\x1b[31m\x1b[CA", "\n\x1b[31m\x1b[2CA"):
            with self.subTest(wrong=wrong), self.assertRaises(AssertionError):
                replay_check(screen(), after, wrong, xterm)


if __name__ == "__main__":
    if not pyte:
        print("skipped: pyte (python3-pyte) is not installed")
        sys.exit(77)
    unittest.main()
