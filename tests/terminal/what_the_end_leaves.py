"""What the converter leaves in the terminal at its end, on a pseudo-terminal: in the
terminal's input only typed text, and never the terminal's answers; the window in the
terminal's own colours where there is no alternate screen to take the last screen away; and
the user's own cursor style.

    what_the_end_leaves.py CONVERT
"""

import os
import re
import signal
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_checks  # noqa: E402
from pty_checks import check  # noqa: E402
from pty_session import CURSOR_REQUEST, NARROW_ANSWERS, QUIET, PtySession  # noqa: E402

convert = os.path.abspath(sys.argv[1])
work = pty_checks.work_folder()
os.chmod(work, 0o755)  # for the program started as another user
MENU = b"Preposities"
CREDITS = b"KAM-redactie"
SEQUENCE = re.compile(rb"\x1b\[([0-9;:?]*)([ -/]*)([@-~])")


def to_the_end(term, env=None, key=b"x", program=None, **options):
    """The converter (or a copy of it) started, through its credits, ended by the key: the
    session, ended."""
    session = PtySession([program or convert], work, term=term, env=env, **options)
    if session.wait_for(CURSOR_REQUEST, 2):
        session.send(NARROW_ANSWERS)
    session.wait_for(MENU, 10)
    session.wait_quiet(QUIET)
    session.send(b"\x1b")
    session.wait_for(CREDITS, 5)
    session.wait_quiet(QUIET)
    session.send(key)
    session.wait_end()
    return session


def left_in_input(session):
    """What the program left in the terminal's input for whatever reads it next."""
    settings = termios.tcgetattr(session.slave)
    settings[3] &= ~termios.ICANON
    settings[6][termios.VMIN] = 0
    settings[6][termios.VTIME] = 0
    termios.tcsetattr(session.slave, termios.TCSANOW, settings)
    time.sleep(0.2)
    return os.read(session.slave, 4096)


def erases(output):
    """Each erase of the window (CSI 2 J, or CSI J from the top left), with whether it was made
    in a background colour the program had set, and whether a background is set after the last."""
    found, coloured, home = [], False, False
    for match in SEQUENCE.finditer(output):
        parameters, intermediate, final = match.groups()
        if final == b"m":
            for number in (parameters or b"0").replace(b":", b";").split(b";"):
                value = int(number or 0)
                if value == 0 or value == 49:
                    coloured = False
                elif 40 <= value <= 48 or 100 <= value <= 107:
                    coloured = True
        elif final == b"H":
            home = parameters in (b"", b"1", b"1;1")
            continue
        elif final == b"J" and (parameters == b"2" or (parameters == b"" and home)):
            found.append(coloured)
        home = False
    return found, coloured


# --- The keys that end the credits: the typed text they begin with stays for the shell, up to
# the first key that is not text. Where bytes cannot go back (no controlling terminal, no
# right to put them back) nothing is read, so nothing is lost.
# Each row: the keys, the options of the session, what stays, and why.
rows = [
    (b"e", {}, b"e", "a letter"),
    ("é".encode(), {}, "é".encode(), "a letter beyond ASCII"),
    (b"ab\x1b[A\r", {}, b"ab", "ab, Up and Enter: the text before Up"),
    (b"\x04", {}, b"", "Ctrl+D"),
    (b"\x12", {}, b"", "Ctrl+R"),
    (b"x\ty", {}, b"x", "a Tab ends the text"),
]
if os.getuid() == 0:
    AS_ANOTHER_USER = {"controlling": False, "user": 65534, "terminal_mode": 0o600,
                       "program": pty_checks.for_another_user(work, convert)}
    rows += [(b"e", AS_ANOTHER_USER, b"e", "a letter, without a controlling terminal and the right to put it back"),
             (b"\x1b[A", AS_ANOTHER_USER, b"\x1b[A", "Up, without a controlling terminal: left unread")]
else:
    print("skip the keys that end the credits without a controlling terminal, as another user: "
          "only root may start a program as another user")
for keys, options, stays, why in rows:
    session = to_the_end("xterm-256color", key=keys, **options)
    try:
        left = left_in_input(session)
        check("the credits ended by %s: %r stays for the shell" % (why, stays), left == stays, repr(left))
    finally:
        session.close()

# --- Answers to the question at the start that are on their way when a signal ends the
# program are taken, never left for the shell; text typed while they are awaited goes back.
for typed, why in [(b"", "nothing typed"), (b"xy", "xy typed after the signal, before the answer")]:
    session = PtySession([convert], work)
    try:
        session.wait_for(CURSOR_REQUEST)
        session.kill(signal.SIGTERM)
        time.sleep(0.3)
        session.send(typed + NARROW_ANSWERS)
        session.wait_end()
        left = left_in_input(session)
        check("SIGTERM before a slow answer, %s: %r stays" % (why, typed), left == typed, repr(left))
    finally:
        session.close()

# Each case: TERM, the environment beside it, and why. Neither shows an alternate screen.
for term, env, why in [
    ("linux", None, "the Linux console, whose entry has no alternate screen"),
    ("screen", {"STY": "1.kam"}, "GNU screen, whose alternate screen is off unless its user turns it on"),
]:
    session = to_the_end(term, env)
    try:
        found, coloured_after = erases(bytes(session.output))
        check("%s: the window is erased last" % why, bool(found))
        check("%s: the last erase in the terminal's own colours" % why, bool(found) and not found[-1],
              "in a colour the program set" if found else "")
        check("%s: no colour set after it" % why, not coloured_after)
    finally:
        session.close()

# The style the user gave the cursor comes back, not the entry's steady block or blinking
# block.
for term, why in [("xterm-256color", "xterm, whose entry gives back a steady block"),
                  ("vte-256color", "VTE, whose entry gives back a blinking block")]:
    session = to_the_end(term)
    try:
        styles = re.findall(rb"\x1b\[([0-9]*) q", bytes(session.output))
        check("%s: the cursor underlined while the program runs" % why, b"3" in styles, repr(styles))
        check("%s: the user's own cursor style given back at the end" % why, styles[-1:] == [b"0"], repr(styles))
    finally:
        session.close()

sys.exit(1 if pty_checks.failures else 0)
