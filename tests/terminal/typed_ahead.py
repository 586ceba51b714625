"""Keys typed ahead on a real pseudo-terminal: the converter takes them all before it draws,
so seven Downs at once cost about one bar move's bytes, and the program ends up where seven
Downs one by one would have left it.

    typed_ahead.py CONVERT
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pty_checks import check  # noqa: E402
import pty_checks  # noqa: E402
from pty_session import PtySession  # noqa: E402

convert = os.path.abspath(sys.argv[1])
DOWN = b"\x1b[B"
UP = b"\x1b[A"
MENU = "Preposities".encode()


def quiet_output(session, quiet=0.3, within=5.0):
    """What the program writes until it has been quiet for a while."""
    start = len(session.output)
    deadline = time.monotonic() + within
    seen, since = start, time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.02)
        if len(session.output) != seen:
            seen, since = len(session.output), time.monotonic()
        elif seen > start and time.monotonic() - since >= quiet:
            break
    return bytes(session.output[start:])


session = PtySession([convert], tempfile.mkdtemp())
try:
    check("the width question is asked", session.wait_for(b"\x1b[6n"))
    session.send(b"\x1b[2;2R")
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
sys.exit(1 if pty_checks.failures else 0)
