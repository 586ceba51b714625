"""The ways both programs end, on a pseudo-terminal of their own: every signal whose default
action ends a program, a file size limit met while chaining, and each time the terminal is
found as it was, off the alternate screen.

    endings.py CONVERT NOTICE DEMO_FOLDER
"""

import os
import resource
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pty_session import PtySession  # noqa: E402

convert, notice, demo = (os.path.abspath(path) for path in sys.argv[1:4])
work = tempfile.mkdtemp()
failures = 0
TITLE = b"KAM Conversieprogramma"


def check(what, passed, detail=""):
    global failures
    if passed:
        print("ok   %s" % what)
    else:
        failures += 1
        print("FAIL %s%s" % (what, ": " + detail if detail else ""))


def expect_restored(what, session):
    check(what + ": terminal settings restored", session.settings_restored())
    check(what + ": alternate screen left", session.left_alternate_screen(),
          repr(bytes(session.output[-80:])))


def demo_folder(name):
    folder = os.path.join(work, name)
    os.mkdir(folder)
    for file in ("K2.ASC", "MAIN.CHN"):
        shutil.copy(os.path.join(demo, file), folder)
    return folder


# --- Every signal that ends a program by default, sent while the screen is up: the
# terminal comes back first, then the signal ends the program as it would have.
ending = ["PIPE", "USR1", "USR2", "ALRM", "XCPU", "XFSZ", "VTALRM", "PROF", "SYS", "TRAP", "PWR",
          "IO", "STKFLT", "TERM", "HUP", "QUIT"]
numbers = [(name, getattr(signal, "SIG" + name)) for name in ending]
numbers += [("RTMIN", signal.SIGRTMIN), ("RTMIN+5", signal.SIGRTMIN + 5), ("RTMAX", signal.SIGRTMAX)]
for name, number in numbers:
    session = PtySession([convert], work)
    try:
        if not session.wait_for(TITLE):
            check("SIG%s: the screen came up" % name, False)
            continue
        session.kill(number)
        status = session.wait_end()
        check("SIG%s: ended by the signal" % name, status == -number, "status %s" % status)
        expect_restored("SIG%s" % name, session)
    finally:
        session.close()

# --- No room for any file (ulimit -f 0): the notice ends on SIGXFSZ when it writes the
# module's memory file, with the terminal restored.
session = PtySession([notice], demo_folder("no-file-size"), limits=[(resource.RLIMIT_FSIZE, 0)])
try:
    status = session.wait_end(15)
    check("ulimit -f 0: the notice ends on SIGXFSZ", status == -signal.SIGXFSZ, "status %s" % status)
    expect_restored("ulimit -f 0", session)
finally:
    session.close()

shutil.rmtree(work)
print("%d check(s) failed" % failures if failures else "all checks passed")
sys.exit(1 if failures else 0)
