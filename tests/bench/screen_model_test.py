#!/usr/bin/env python3
"""The pseudo-terminal harness's screen model against what a terminal does: an erase of the
display erases every cell in the current background, also cells never written; a colour is
one colour however it was named; the line-drawing set is taken in UTF-8 too; tmux's repeat
only repeats ASCII."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from pty_session import pyte  # noqa: E402

if pyte:
    from pty_session import AnsweringScreen, RepeatingStream  # noqa: E402


def model(output, repeats="all"):
    screen = AnsweringScreen(80, 25)
    screen.repeats = repeats
    RepeatingStream(screen).feed(output)
    return screen


def backgrounds(screen, rows):
    return {screen.buffer[y][x].bg for y in rows for x in range(screen.columns)}


class ScreenModel(unittest.TestCase):
    def test_erase_in_display_erases_every_cell(self):
        for erase, rows, kept in ((b"\x1b[2J", range(25), ()), (b"\x1b[5;1H\x1b[J", range(4, 25), range(4)),
                                  (b"\x1b[5;80H\x1b[1J", range(4), range(5, 25))):
            with self.subTest(erase=erase):
                screen = model(b"\x1b[41m" + erase)
                self.assertEqual(backgrounds(screen, rows), {screen.cursor.attrs.bg})
                self.assertEqual(backgrounds(screen, kept) - {"default"}, set())

    def test_a_colour_is_one_colour_however_named(self):
        screen = model(b"\x1b[31;44mA\x1b[38;5;1;48;5;4mB\x1b[38;5;16mC\x1b[91;49mD")
        cells = [screen.buffer[0][x] for x in range(4)]
        self.assertEqual((cells[0].fg, cells[0].bg), (cells[1].fg, cells[1].bg))
        self.assertEqual([c.fg for c in cells], [1, 1, 16, 9])
        self.assertEqual((cells[3].bg, cells[3].bold), ("default", False))

    def test_the_line_drawing_set_in_utf_8(self):
        for shift in (b"\x1b(0q\x1b(Bq", b"\x0eq\x0fq"):
            with self.subTest(shift=shift):
                self.assertEqual(model("é".encode() + shift).display[0].rstrip(), "é─q")

    def test_repeat_as_each_terminal_does(self):
        for repeats, shown in (("all", "x" * 3 + "─" * 3), ("ascii", "x" * 3 + "─")):
            with self.subTest(repeats=repeats):
                screen = model("x\x1b[2b─\x1b[2b".encode(), repeats)
                self.assertEqual(screen.display[0].rstrip(), shown)


if __name__ == "__main__":
    if not pyte:
        print("skipped: pyte (python3-pyte) is not installed")
        sys.exit(77)
    unittest.main()
