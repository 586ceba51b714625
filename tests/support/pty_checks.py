"""What the pty-based acceptance scripts share: named checks that count their failures, a
work folder, and demo folders of their own for each run of the notice."""

import atexit
import os
import shutil
import tempfile

failures = 0


def check(what, passed, detail=""):
    global failures
    if passed:
        print("ok   %s" % what)
    else:
        failures += 1
        print("FAIL %s%s" % (what, ": " + detail if detail else ""))


def work_folder():
    """A temporary folder of the run's own, removed on every way out, a failure's included."""
    folder = tempfile.mkdtemp()
    atexit.register(shutil.rmtree, folder, ignore_errors=True)
    return folder


def for_another_user(work, program):
    """A copy of the program in WORK, where another user reaches it wherever the checkout lies
    (in a home folder of mode 700, say)."""
    copy = os.path.join(work, "another-user", os.path.basename(program))
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    shutil.copy(program, copy)
    return copy


def demo_folder(work, demo, name):
    """A copy of the demo folder's K2.ASC and MAIN.CHN in WORK/NAME."""
    folder = os.path.join(work, name)
    os.mkdir(folder)
    for file in ("K2.ASC", "MAIN.CHN"):
        shutil.copy(os.path.join(demo, file), folder)
    return folder
