"""The programs on a pseudo-terminal under what a real terminal sends besides keys: stray
bytes that make no key (a key the program does not map, a focus report, a character code
page 437 lacks, a report nobody asked for) and answers that come late or never.

    stray_and_late_keys.py CONVERT NOTICE DEMO_FOLDER
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_checks  # noqa: E402
from pty_checks import check  # noqa: E402
from pty_session import QUIET, PtySession  # noqa: E402

convert, notice, demo = (os.path.abspath(path) for path in sys.argv[1:4])
work = pty_checks.work_folder()
QUESTION = b"\x1b[6n"
NARROW = b"\x1b[2;2R\x1b[2;4R\x1b[2;6R"
TITLE = "Converteerder".encode()
MENU = b"Preposities"
DOWN = b"\x1b[B"

# Bytes that make no key, as a terminal may send them at any time.
STRAY = [
    ("€".encode(), "a character code page 437 lacks"),
    (b"\x1b[25~", "a key the program does not map"),
    (b"\x1b[I", "a focus report"),
    (b"\x1b[5;7R", "a cursor report nobody asked for"),
    (NARROW, "a second answer to the question at the start"),
]


def started(argv, answer=NARROW, **options):
    session = PtySession(argv, work, **options)
    session.wait_for(QUESTION)
    if answer:
        session.send(answer)
    return session


def output_after(session, mark, text, seconds):
    """Whether the text comes in what the program writes after the mark, within seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if text in session.output[mark:]:
            return True
        time.sleep(0.02)
    return text in session.output[mark:]


# --- Stray bytes never turn a look at the keyboard into a wait, and the next key counts.
for stray, why in STRAY:
    # During the title: the menu comes when the title's 3 seconds are over.
    session = started([convert])
    try:
        session.wait_for(TITLE)
        shown = time.monotonic()
        session.send(stray)
        check("title, %s: the menu comes after the title's 3 seconds" % why, session.wait_for(MENU, 4.5),
              "not there %.1f s after the title" % (time.monotonic() - shown))
        session.wait_quiet(QUIET)
        # Down twice and Enter open the third item, "Afstand", only if the first Down counts.
        session.send(DOWN)
        session.wait_quiet(QUIET)
        session.send(DOWN + b"\r")
        check("title, %s: the first key after it is taken" % why, session.wait_for("Inch/Zoll".encode(), 2))
        # Before a page of results: the Space goes to the next page at once.
        mark = len(session.output)
        session.send(b"\r1\r" + stray)
        output_after(session, mark, b"vervolg", 5)
        session.wait_quiet(QUIET)
        mark = len(session.output)
        session.send(b" ")
        check("results, %s: one Space turns the page" % why, output_after(session, mark, b"Parsec", 2))
    finally:
        session.close()

sys.exit(1 if pty_checks.failures else 0)
