"""The programs on a pseudo-terminal under what a real terminal sends besides keys: stray
bytes that make no key (a key the program does not map, a focus report, a character code
page 437 lacks, a report nobody asked for) and answers that come late or never.

    stray_and_late_keys.py CONVERT NOTICE DEMO_FOLDER
"""

import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_checks  # noqa: E402
from pty_checks import check  # noqa: E402
from pty_session import CURSOR_REQUEST, KEYS, NARROW_ANSWERS, QUIET, PtySession  # noqa: E402

convert, notice, demo = (os.path.abspath(path) for path in sys.argv[1:4])
work = pty_checks.work_folder()
DOWN = KEYS["down"][0]
TITLE = "Converteerder".encode()
MENU = b"Preposities"

# Bytes that make no key, as a terminal may send them at any time.
STRAY = [
    ("€".encode(), "a character code page 437 lacks"),
    (b"\x1b[25~", "a key the program does not map"),
    (b"\x1b[I", "a focus report"),
    (b"\x1b[5;7R", "a cursor report nobody asked for"),
    (NARROW_ANSWERS, "a second answer to the question at the start"),
]


def started(argv, answer=NARROW_ANSWERS, **options):
    session = PtySession(argv, work, **options)
    session.wait_for(CURSOR_REQUEST)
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

# --- The Esc wait follows the line's round trip as it is now. A terminal's answer to the
# device status request (ESC [ 5 n) times the line.
STATUS_REQUEST, STATUS = b"\x1b[5n", b"\x1b[0n"
CREDITS = "Programmeur".encode()


class StatusAnswers:
    """Answers each status request the session's program makes, as a terminal does, after
    the delay the line takes now."""

    def __init__(self, session, delay=0.0):
        self.session, self.delay, self.answered = session, delay, 0
        threading.Thread(target=self._answer, daemon=True).start()

    def _answer(self):
        while not self.session.closed:
            if self.session.output.count(STATUS_REQUEST) > self.answered:
                time.sleep(self.delay)
                self.answered += 1
                self.session.send(STATUS)
            time.sleep(0.002)

    def asked(self, more_than, seconds=3):
        """Whether more requests than that have been answered within the seconds."""
        deadline = time.monotonic() + seconds
        while self.answered <= more_than and time.monotonic() < deadline:
            time.sleep(0.01)
        return self.answered > more_than


def split_down(session, gap):
    """Down, its Esc apart from the rest by the gap: the output it causes."""
    mark = len(session.output)
    session.send(b"\x1b")
    time.sleep(gap)
    session.send(b"[B")
    session.wait_quiet(QUIET)
    return session.output[mark:]


# One slow answer at the start (0.5 s) is asked again; the answer that comes at once leaves
# the wait short, so that an Esc 100 ms before the rest of a Down is the Esc key.
session = PtySession([convert], work)
try:
    answers = StatusAnswers(session)
    session.wait_for(CURSOR_REQUEST)
    time.sleep(0.5)
    session.send(NARROW_ANSWERS)
    check("a slow answer at the start: the line is timed again", answers.asked(0))
    session.wait_for(MENU, 10)
    session.wait_quiet(QUIET)
    check("a slow answer at the start, the line fast since: an Esc 100 ms ahead is Esc",
          CREDITS in split_down(session, 0.1))
finally:
    session.close()

# A Down that comes split has the line timed again: on a line slower now (150 ms) the wait
# grows, so that a Down split by 200 ms is still Down.
session = PtySession([convert], work)
try:
    answers = StatusAnswers(session)
    session.wait_for(CURSOR_REQUEST)
    session.send(NARROW_ANSWERS)
    session.wait_for(MENU, 10)
    session.wait_quiet(QUIET)
    before = answers.answered
    answers.delay = 0.15
    split_down(session, 0.005)
    check("a Down that came split: the line is timed again", answers.asked(before))
    session.wait_quiet(QUIET)
    after = split_down(session, 0.2)
    check("the line slower now: a Down split by 200 ms is Down", CREDITS not in after and b"Afstand" in after)
finally:
    session.close()

# --- Keys typed during the notice: its last screen, with the warning box, is drawn before the
# module starts, and the keys reach the module, however the terminal answers the question.
WARNING = "toestemming verboden".encode()
CREDITS_LINE = "Uitgegeven door".encode()
# Each row: the answer to the question (None: none at all), when it comes after the question,
# and why.
for case, (answer, after, why) in enumerate([(NARROW_ANSWERS, 0.0, "a terminal that answers at once"),
                                            (None, 0.0, "a terminal that never answers"),
                                            (NARROW_ANSWERS, 3.5, "a terminal that answers after the chain")]):
    session = PtySession([notice], pty_checks.demo_folder(work, demo, "typed-%d" % case))
    try:
        asked = time.monotonic() if session.wait_for(CURSOR_REQUEST) else None
        if answer and after == 0:
            session.send(answer)
        session.wait_for(CREDITS_LINE, 5)
        session.send(b"x")
        if answer and after:
            time.sleep(max(0.0, asked + after - time.monotonic()))
            session.send(answer)
        # The module, which ends on a key, shows nothing while one is typed ahead.
        check("notice, %s: the key typed meanwhile ends the module" % why,
              session.wait_end(10) == 0 and not session.standard_error())
        check("notice, %s: its last screen drawn before the module starts" % why, WARNING in session.output)
    finally:
        session.close()

sys.exit(1 if pty_checks.failures else 0)
