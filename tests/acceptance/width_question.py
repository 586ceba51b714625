"""The question the console asks the terminal at the start, how wide it draws frames and
shades (and whether it repeats glyphs): asked once in a run and never waited for, the
answer passed on through the chain to the main menu module, and never a key, however late
it comes.

    width_question.py NOTICE DEMO_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_checks  # noqa: E402
from pty_checks import check  # noqa: E402
from pty_session import QUIET, PtySession  # noqa: E402

notice, demo = (os.path.abspath(path) for path in sys.argv[1:3])
work = pty_checks.work_folder()
QUESTION = b"\x1b[6n"
# Under xterm-256color, which declares the repeat, the question holds two report requests.
REQUESTS = 2
# The notice's text box sides and the module's lower edge.
FRAME_GLYPHS = ("║".encode(), "═".encode())
MODULE = b"ChainWord1"


def demo_folder(name):
    return pty_checks.demo_folder(work, demo, name)


# Each case: the answer the terminal gives (None: none at all), whether the notice and the
# module send the frame glyphs themselves once it has come, and why.
cases = [
    (b"\x1b[2;2R\x1b[2;4R", True, "a terminal that draws them narrow"),
    (b"\x1b[2;3R\x1b[2;7R", False, "one that draws them wide: narrow substitutes, in the module too"),
    (None, True, "one that does not answer"),
]
for answer, blocks, why in cases:
    session = PtySession([notice], demo_folder("answer-%d" % len(os.listdir(work))))
    try:
        asked = session.wait_for(QUESTION)
        check(why + ": the question is asked", asked)
        # Nothing waits for the answer: the notice is drawn at once, as on a narrow terminal.
        check(why + ": drawn before any answer", session.wait_for(FRAME_GLYPHS[0], 2))
        session.wait_quiet(QUIET)
        answered_at = len(session.output)
        if answer is not None:
            session.send(answer)
        check(why + ": the chain reaches the main menu module", session.wait_for(MODULE, 15))
        if answer is None:
            # The answer comes after all, once the module waits for a key: it is no key.
            session.send(b"\x1b[2;3R")
        session.wait_quiet(QUIET)
        check(why + ": the answer reached no program as a key", session.alive())
        check(why + ": asked once in the whole run", session.output.count(QUESTION) == REQUESTS,
              "%d report requests" % session.output.count(QUESTION))
        sent = [glyph in session.output[answered_at:] for glyph in FRAME_GLYPHS]
        check(why + (": frame glyphs drawn as they are" if blocks else ": drawn again whole without frame glyphs"),
              sent == [blocks, blocks], repr(sent))
        session.send(b"x")
        check(why + ": a key ends the module", session.wait_end() == 0)
    finally:
        session.close()

sys.exit(1 if pty_checks.failures else 0)
