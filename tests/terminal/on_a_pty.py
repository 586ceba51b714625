"""The converter on a real pseudo-terminal, where its keys and the line matter: keys typed
ahead are all taken before anything is drawn, so seven Downs at once cost about one bar
move's bytes and end where seven Downs one by one would; the answer's round trip to the
question at the start sets the Esc wait, so that an arrow key whose bytes come apart is
still the arrow key, and on a slow line a pause counts from the screen it shows having come
through; KAM_GLYPHS forces the glyph set whatever the terminal answers; and the mouse is
reported where the terminal knows how, unless KAM_MOUSE=off.

    on_a_pty.py CONVERT
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pty_checks import check  # noqa: E402
import pty_checks  # noqa: E402
from pty_session import CURSOR_REQUEST, KEYS, MOUSE_ON, NARROW_ANSWERS, QUIET, WIDE_ANSWERS, PtySession  # noqa: E402

convert = os.path.abspath(sys.argv[1])
work = pty_checks.work_folder()
DOWN, UP = KEYS["down"][0], KEYS["up"][0]
MENU = "Preposities".encode()
CREDITS = b"KAM-redactie"
BLOCK = "▓".encode()
STATUS_REQUEST, STATUS_ANSWER = b"\x1b[5n", b"\x1b[0n"


def quiet_output(session, quiet=0.3):
    """What the program wrote since the last burst, until it has been quiet for a while."""
    return session.settle(quiet, 5.0)[0]


session = PtySession([convert], work)
try:
    check("the width question is asked", session.wait_for(CURSOR_REQUEST))
    session.send(NARROW_ANSWERS)
    check("the main menu is shown", session.wait_for(MENU, 10))
    quiet_output(session)
    # Once down the menu and back up one key at a time, so that every row has been drawn
    # as the bar leaves it.
    for key in [DOWN] * 7 + [UP] * 7:
        session.send(key)
        quiet_output(session, 0.1)
    session.send(DOWN)
    one = quiet_output(session)
    session.send(UP)
    quiet_output(session)
    # Seven Downs in one write: the terminal has them all before the first is taken.
    session.send(DOWN * 7)
    seven = quiet_output(session)
    check("seven typed-ahead Downs cost no more than two bar moves", 0 < len(seven) <= 2 * len(one),
          "%d bytes against %d for one" % (len(seven), len(one)))
    # Where the bar stands: Enter opens the eighth item, the prefixes.
    session.send(b"\r")
    check("every typed-ahead key was taken: the eighth item opens", session.wait_for(b"Atto", 5))
finally:
    session.close()


def menu_after(answer, delay, env=None):
    session = PtySession([convert], work, env=env)
    session.wait_for(CURSOR_REQUEST)
    time.sleep(delay)
    session.send(answer)
    session.wait_for(MENU, 10)
    session.wait_quiet(QUIET)
    return session


# A round trip of 80 ms: the Esc wait becomes 160 ms. The Down's bytes 40 ms apart stay Down.
session = menu_after(NARROW_ANSWERS, 0.08)
try:
    before = len(session.output)
    session.send(b"\x1b")
    time.sleep(0.04)
    session.send(b"[B")
    session.wait_quiet(QUIET)
    check("an arrow key split by a laggy line is no Esc", session.alive())
    check("the bar moved down", b"Dec/Hex/Bin" in session.output[before:])
    # A lone Esc is still Esc, once the wait is over.
    session.send(b"\x1b")
    check("a lone Esc still leaves the menu", session.wait_for(b"\x1b[?1049l", 5) or not session.alive() or
          session.output.count(CREDITS) > 1)
finally:
    session.close()

# A slow line: the answer to the question comes 100 ms late, and the title takes its time to
# come through. The program asks when it has (a status request after it), and the title's
# pause of three seconds counts from there: a second after the answer the menu is not drawn
# yet, where a pause counted from the program's own start would have drawn it.
session = PtySession([convert], work)
try:
    session.wait_for(CURSOR_REQUEST)
    time.sleep(0.1)
    session.send(NARROW_ANSWERS)
    check("on a slow line the program asks when the title has come", session.wait_for(STATUS_REQUEST, 3))
    time.sleep(2.7)
    session.send(STATUS_ANSWER)
    time.sleep(1.0)
    check("the title's pause counts from the title on the screen", MENU not in session.output)
    check("and then the menu follows", session.wait_for(MENU, 5))
finally:
    session.close()

# KAM_GLYPHS=unicode keeps the glyphs where the terminal answers wide; ascii never sends one.
for glyphs, answer, blocks, why in [("unicode", WIDE_ANSWERS, True, "unicode against a wide answer"),
                                    ("ascii", NARROW_ANSWERS, False, "ascii against a narrow answer")]:
    session = PtySession([convert], work, env={"KAM_GLYPHS": glyphs})
    try:
        asked = session.wait_for(CURSOR_REQUEST, 2)
        if asked:
            session.send(answer)
        check(why + ": the menu shown", session.wait_for(MENU, 10))
        session.wait_quiet(QUIET)
        check(why + (": shades drawn as they are" if blocks else ": no glyph beyond ASCII"),
              (BLOCK in session.output) == blocks and (blocks or max(session.output) < 0x80))
    finally:
        session.close()
# The mouse is reported where the entry knows its reports, unless KAM_MOUSE=off leaves it to the
# terminal; where the entry does not (vt220), it is never asked for.
for term, env, reported, why in [("xterm-256color", {}, True, "xterm"),
                                 ("xterm-256color", {"KAM_MOUSE": "off"}, False, "xterm with KAM_MOUSE=off"),
                                 ("vt220", {}, False, "a vt220, whose entry knows no mouse")]:
    session = PtySession([convert], work, env=env, term=term)
    try:
        if session.wait_for(CURSOR_REQUEST, 2):
            session.send(NARROW_ANSWERS)
        check(why + ": the menu shown", session.wait_for(MENU, 10))
        check(why + (": the mouse reported" if reported else ": the mouse never asked for"),
              (MOUSE_ON in session.output) == reported and session.mouse_reported() == reported)
    finally:
        session.close()
sys.exit(1 if pty_checks.failures else 0)
