"""The ways both programs end, on a pseudo-terminal of their own, each time with the terminal
found as it was, off the alternate screen: every signal whose default action ends a program,
a file size limit met while chaining, too few file handles, a suspend that nothing could resume, a reader that
stopped reading, a hang-up that sends no SIGHUP, a chained module that takes no hand-over, standard error closed, a terminal whose
sequences are long, memory that runs out, a terminal the program cannot open again, an odd
name to start under, hand-overs no chain makes, the start of a module through a copy in
TMPDIR (NOTICE_POSIX, the notice with the operating-system layer's POSIX forms), and a
module's standard error passed on: flooded, into a pipe nobody reads, onto the terminal, and
from a child that outlives the module.

    endings.py CONVERT NOTICE DEMO_FOLDER FOREIGN_MODULE CHECK_PROGRAM NOTICE_POSIX PACK_MODULE
"""

import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_checks  # noqa: E402
from pty_checks import check  # noqa: E402
from pty_session import ENTER_ALTERNATE, LEAVE_ALTERNATE, QUIET, PtySession  # noqa: E402

convert, notice, demo, foreign, check_program, notice_posix, pack_module = (
    os.path.abspath(path) for path in sys.argv[1:8])
work = pty_checks.work_folder()
# Readable for the run under another user.
os.chmod(work, 0o755)
# Only root may start a program as another user.
as_root = os.geteuid() == 0
TITLE = b"KAM Conversieprogramma"
MENU = b"Temperatuur"


def expect_restored(what, session):
    check(what + ": terminal settings restored", session.settings_restored())
    check(what + ": alternate screen left", session.left_alternate_screen(),
          repr(bytes(session.output[-80:])))
    check(what + ": mouse reporting off", not session.mouse_reported(), repr(bytes(session.output[-80:])))


def end_through_credits(what, session):
    """Esc in the converter's menu, then a key in its credits: a normal end, the terminal restored."""
    session.send(b"\x1b")
    if session.wait_for(b"Programmeur"):
        session.send(b"x")
    status = session.wait_end()
    check(what + ": a normal end", status == 0, "status %s" % status)
    expect_restored(what, session)


def expect_report(what, session, number):
    """An end on the error report of the number, after the terminal was restored."""
    status = session.wait_end(15)
    check(what + ": status 1", status == 1, "status %s" % status)
    check(what + ": the report of error %d" % number,
          session.standard_error().startswith(b"Error %d " % number), repr(session.standard_error()[:200]))
    expect_restored(what, session)


def demo_folder(name):
    return pty_checks.demo_folder(work, demo, name)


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
        check("SIG%s: the mouse reported while the screen is up" % name, session.mouse_reported())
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

# --- Too few file handles (ulimit -n): the error report of error 67 and status 1, with the
# terminal as it was, however far the program got. Below 4 the system's loader itself cannot
# open the libraries, before the program starts.
# The sanitizers' runtime needs handles of its own (its checks of memory make pipes), so under
# it these runs end on its false reports instead.
tight_handles = [("convert", convert, 4), ("notice", notice, 4), ("notice", notice, 5), ("notice", notice, 7)]
if os.environ.get("KAM_SANITIZED"):
    print("skip too few file handles: the sanitizers' runtime cannot work with them")
    tight_handles = []
for name, program, handles in tight_handles:
    what = "%s with %d file handles" % (name, handles)
    session = PtySession([program], demo_folder("handles-%s-%d" % (name, handles)),
                         limits=[(resource.RLIMIT_NOFILE, handles)])
    try:
        status = session.wait_end(10)
        check(what + ": status 1", status == 1, "status %s" % status)
        # A line of its own: under the sanitizers their runtime, short of handles too, may
        # complain before it.
        check(what + ": the report of error 67", b"\nError 67 " in b"\n" + session.standard_error(),
              repr(session.standard_error()[:200]))
        check(what + ": terminal settings restored", session.settings_restored())
        check(what + ": nothing left on the alternate screen",
              ENTER_ALTERNATE not in session.output or session.left_alternate_screen())
    finally:
        session.close()

# --- Ctrl+Z in a program that leads its own session (ssh -t host convert, a tmux pane that
# runs it): nothing could continue it, so the suspend is ignored and the screen stays.
session = PtySession([convert], work)
try:
    if session.wait_for(MENU):
        shown = len(session.output)
        session.send(b"\x1a")
        session.wait_quiet(QUIET)
        check("orphaned Ctrl+Z: the program lives on", session.alive())
        check("orphaned Ctrl+Z: the screen stays", LEAVE_ALTERNATE not in session.output[shown:])
        check("orphaned Ctrl+Z: the keys stay the program's", not session.settings_restored())
        end_through_credits("orphaned Ctrl+Z", session)
    else:
        check("orphaned Ctrl+Z: the menu came up", False)
finally:
    session.close()

# --- The same for the module the notice chained to, under a shell that leads the session:
# its parent, the notice waiting behind it, does not lead the session, so only the kernel's
# refusal to stop it shows that nothing could resume it. The screen comes back whole.
session = PtySession(["sh", "-c", "'%s'; exit $?" % notice], demo_folder("orphaned-module"))
try:
    if session.wait_for(b"ChainWord1", 15):
        session.send(b"\x1a")
        session.wait_quiet(QUIET)
        check("orphaned Ctrl+Z in the module: it lives on", session.alive())
        check("orphaned Ctrl+Z in the module: the screen is up again",
              session.output.rfind(ENTER_ALTERNATE) > session.output.rfind(LEAVE_ALTERNATE))
        check("orphaned Ctrl+Z in the module: the keys stay the program's", not session.settings_restored())
        session.send(b"x")
        status = session.wait_end()
        check("orphaned Ctrl+Z in the module: a normal end afterwards", status == 0, "status %s" % status)
        expect_restored("orphaned Ctrl+Z in the module", session)
    else:
        check("orphaned Ctrl+Z in the module: the module came up", False)
finally:
    session.close()

# --- A reader that stopped reading, with the program's writes blocked on it (a storm of
# resizes, each a whole redraw): SIGTERM and SIGHUP still end it at once, on a terminal the
# program opens again of its own and on one it may not open (another user's, as su leaves it).
stalled_runs = [("", convert, {})]
if as_root:
    stalled_runs.append((" on a terminal not its own", pty_checks.for_another_user(work, convert), {"user": 65534, "terminal_mode": 0o600}))
else:
    print("skip a stalled reader on a terminal not its own: only root may start a program as another user")
for where, program, options in stalled_runs:
    for name, number in (("TERM", signal.SIGTERM), ("HUP", signal.SIGHUP)):
        what = "stalled reader%s, SIG%s" % (where, name)
        session = PtySession([program], work, **options)
        try:
            if not session.wait_for(MENU):
                check(what + ": the menu came up", False, repr(session.standard_error()[:200]))
                continue
            session.stop_reading()
            for size in range(60):
                session.resize(25 + size % 2 * 5, 80 + size % 2 * 20)
                time.sleep(0.01)
            time.sleep(0.3)
            sent = time.monotonic()
            session.kill(number)
            status = session.wait_end(3)
            took = time.monotonic() - sent
            check(what + ": ended by it within 200 ms", status == -number and took < 0.2,
                  "status %s after %.2f s" % (status, took))
            check(what + ": terminal settings restored", session.settings_restored())
        finally:
            session.close()

# --- The terminal closed without a SIGHUP: ignored (nohup), or the terminal not the
# controlling one (setsid -w). The program ends as the hang-up's SIGHUP would end it.
for what, options in (("SIGHUP ignored", {"ignored": [signal.SIGHUP]}),
                      ("no controlling terminal", {"controlling": False})):
    session = PtySession([convert], work, **options)
    try:
        if not session.wait_for(MENU):
            check("hang-up, %s: the menu came up" % what, False)
            continue
        session.hang_up()
        status = session.wait_end(3)
        check("hang-up, %s: the program ends" % what, status == -signal.SIGHUP, "status %s" % status)
    finally:
        session.close()

# --- A chained module whose program is none of ours, taking no hand-over: when it ends the
# terminal is as the notice found it, what it wrote on standard error reaches the user (in a
# file as it came, sequences that would drive a terminal too), and its exit status is the
# notice's.
# Colours, the alternate screen, a hidden cursor, a title, questions the terminal answers,
# delete, the C1 CSI as a byte and in UTF-8, UTF-8 text, and colours left on at the end.
HOSTILE = (b"\x1b[1;31mred\x1b[0m plain\ttabbed\r\n\x1b[?1049h\x1b[?25l\x1b]0;OWNED-TITLE\a\x1b[6n\x1b[c"
           b"\x7f\x9b6n\xc2\x9bc caf\xc3\xa9 \x1b[38;5;208mstill coloured")
hostile_text = {"KAM_FOREIGN_TEXT": HOSTILE.decode("utf-8", "surrogateescape")}
for way, expected, message in (("message", 3, b"foreign module: no hand-over taken\n"),
                               ("crash", -signal.SIGABRT, b""), ("quiet", 0, b""), ("text", 0, HOSTILE)):
    folder = demo_folder("foreign-" + way)
    shutil.copy(foreign, os.path.join(folder, "MAIN.CHN"))
    session = PtySession([notice], folder, env=dict(hostile_text, KAM_FOREIGN_MODULE=way),
                         limits=[(resource.RLIMIT_CORE, 0)])
    try:
        status = session.wait_end(15)
        what = "a foreign module that ends %s" % ("with a message" if way == "message" else
                                                 "on a crash" if way == "crash" else
                                                 "with sequences for a terminal" if way == "text" else "at once")
        check(what + ": its status is the notice's", status == expected, "status %s" % status)
        expect_restored(what, session)
        check(what + ": its standard error reaches the user", session.standard_error() == message,
              repr(session.standard_error()[:200]))
    finally:
        session.close()

# --- Standard error closed (2>&-): what the program opens never lands on handle 2, so it
# waits without a single wake-up, and what it writes there goes nowhere.
for name, program, folder, shown in (("convert", convert, work, MENU),
                                     ("notice", notice, demo_folder("closed-error"), b"ChainWord1")):
    session = PtySession([program], folder, closed=[2])
    try:
        if not session.wait_for(shown, 15):
            check("%s with standard error closed: the screen came up" % name, False)
            continue
        session.wait_quiet(QUIET)
        woken, used = session.idle_cost(1)
        check("%s with standard error closed: idle while it waits" % name, woken == 0 and used < 0.05,
              "%d wake-ups, %.2f s of processor time in a second" % (woken, used))
        session.kill(signal.SIGTERM)
        status = session.wait_end()
        check("%s with standard error closed: ended by SIGTERM" % name, status == -signal.SIGTERM,
              "status %s" % status)
        expect_restored("%s with standard error closed" % name, session)
    finally:
        session.close()

# --- A terminal whose sequences to reset and to leave the screen are long: sent whole, so
# that the terminal leaves the alternate screen.
terminfo = os.path.join(work, "terminfo")
long_reset = "\\E[0m" * 60
with open(os.path.join(work, "long.ti"), "w") as source:
    for name, reset in (("long-reset", long_reset), ("too-long-reset", long_reset * 25)):
        source.write("%s|a terminal with a long reset,\n\tsgr0=%s, use=xterm-256color,\n" % (name, reset))
subprocess.run(["tic", "-x", "-o", terminfo, os.path.join(work, "long.ti")], check=True, capture_output=True)
# One too long to keep for the signal handlers: the terminal refused with a message, untouched.
session = PtySession([convert], work, env={"TERM": "too-long-reset", "TERMINFO": terminfo})
try:
    status = session.wait_end()
    check("a 6000-byte reset: status 2", status == 2, "status %s" % status)
    check("a 6000-byte reset: the refusal", session.standard_error().endswith(
        b"sequences to set up and leave the screen are too long\n"), repr(session.standard_error()[:200]))
    check("a 6000-byte reset: nothing written", not session.output, repr(bytes(session.output[:80])))
    check("a 6000-byte reset: terminal settings untouched", session.settings_restored())
finally:
    session.close()
session = PtySession([convert], work, env={"TERM": "long-reset", "TERMINFO": terminfo})
try:
    if session.wait_for(MENU):
        end_through_credits("a 240-byte reset", session)
        check("a 240-byte reset: sent whole before the screen is left",
              b"\x1b[0m" * 60 in session.output[session.output.rfind(LEAVE_ALTERNATE) - 300:],
              repr(bytes(session.output[-80:])))
    else:
        check("a 240-byte reset: the menu came up", False, repr(bytes(session.output[-200:])))
finally:
    session.close()

# --- Memory that runs out: the report of error 7 after the terminal is restored. The
# sanitizers' allocator never throws for memory it cannot give: it ends the program with a
# report of its own, or hands back no memory at all.
if os.environ.get("KAM_SANITIZED"):
    print("skip out of memory: the sanitizers' allocator does not throw")
else:
    session = PtySession([check_program, "out-of-memory"], work)
    try:
        expect_report("out of memory", session, 7)
    finally:
        session.close()

# --- Started under a name that is a path, a dash or nothing: the message names the program.
for name in ("/x", "x/", "/", "-", "-x", ""):
    result = subprocess.run([name], executable=convert, stdin=subprocess.DEVNULL, capture_output=True)
    message = result.stderr.decode(errors="replace")
    check("started as %r: the message names the program" % name,
          result.returncode == 2 and message.startswith(("x: ", "kam-convert: ")) and message.count("\n") == 1,
          repr(message))

# --- The keeper the notice leaves behind when it chains.


def module_of(keeper, seconds=15):
    """The module the notice's keeper waits for, once it runs (None if it never does)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/task/%d/children" % (keeper, keeper)) as children:
                for child in children.read().split():
                    with open("/proc/%s/cmdline" % child, "rb") as command:
                        if command.read().startswith(b"MAIN.CHN"):
                            return int(child)
        except FileNotFoundError:
            pass
        time.sleep(0.05)
    return None


def foreign_folder(name):
    folder = demo_folder(name)
    shutil.copy(foreign, os.path.join(folder, "MAIN.CHN"))
    return folder


def process_gone(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                    return True
        except FileNotFoundError:
            return True
        time.sleep(0.02)
    return False


# Killed (kill -9) under a shell that lives on (so that no hang-up reaches the module): the
# module learns at once, gives the terminal back and ends.
session = PtySession(["sh", "-c", "'%s'; sleep 5" % notice], demo_folder("keeper-killed"))
module = None
try:
    if session.wait_for(b"ChainWord1", 15):
        with open("/proc/%d/task/%d/children" % (session.process.pid, session.process.pid)) as children:
            keeper = int(children.read().split()[0])
        module = module_of(keeper)
        os.kill(keeper, signal.SIGKILL)
        check("keeper killed: the module ends at once", process_gone(module, 1))
        time.sleep(0.3)
        expect_restored("keeper killed", session)
    else:
        check("keeper killed: the module came up", False)
finally:
    if module is not None and not process_gone(module, 0.1):
        os.kill(module, signal.SIGKILL)
    session.close()

# Once the module runs, the keeper holds neither the module's file nor its program, in a
# file or in memory.
session = PtySession([notice], demo_folder("keeper-handles"))
try:
    if session.wait_for(b"ChainWord1", 15):
        held = [os.readlink("/proc/%d/fd/%s" % (session.process.pid, fd))
                for fd in os.listdir("/proc/%d/fd" % session.process.pid)]
        check("the keeper holds no module file", not [name for name in held if "MAIN.CHN" in name or "kam-module" in name],
              repr(held))
        # The sanitizers' runtime keeps memory of its own.
        if not os.environ.get("KAM_SANITIZED"):
            with open("/proc/%d/status" % session.process.pid) as status:
                anonymous = next(int(line.split()[1]) * 1024 for line in status if line.startswith("RssAnon:"))
            module_size = os.path.getsize(os.path.join(work, "keeper-handles", "MAIN.CHN"))
            check("the keeper holds no copy of the module's program", anonymous < module_size // 2,
                  "%d bytes of its own memory, the module %d" % (anonymous, module_size))
    else:
        check("keeper handles: the module came up", False)
finally:
    session.close()

# Where the system writes cores as files in the working folder, the cores there, and whether
# the keeper's is among them; the sanitizers' runtime writes none at all.
with open("/proc/sys/kernel/core_pattern") as pattern:
    cores_in_folder = pattern.read().strip() in ("core", "core.%p") and not os.environ.get("KAM_SANITIZED")


def cores_of(folder):
    """The count of cores in the folder, and whether one is the keeper's rather than the module's."""
    notes = []
    for name in os.listdir(folder):
        if name == "core" or name.startswith("core."):
            with open(os.path.join(folder, name), "rb") as dump:
                notes.append(dump.read(65536))
    return len(notes), any(b"/notice" in note or b"MAIN.CHN" not in note for note in notes)


# Ctrl+C's and the quit key's signals, and the crash signals, sent to the notice's process
# (not by the terminal, nor by a fault of its own): passed on to the module, which they end.
# The keeper leaves no core of its own.
for name in ("INT", "QUIT", "USR1", "SEGV", "ABRT", "BUS", "FPE", "ILL"):
    number = getattr(signal, "SIG" + name)
    what = "SIG%s sent to the keeper" % name
    folder = foreign_folder("keeper-" + name)
    # The sanitizers' runtime takes these signals itself where it may; here they are the
    # programs' own to handle.
    session = PtySession([notice], folder,
                         env={"KAM_FOREIGN_MODULE": "wait",
                              "ASAN_OPTIONS": "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"},
                         limits=[(resource.RLIMIT_CORE, resource.RLIM_INFINITY if cores_in_folder else 0)])
    try:
        check(what + ": the module runs", module_of(session.process.pid) is not None)
        session.kill(number)
        status = session.wait_end(3)
        check(what + ": passed on, the module ended by it", status == -number, "status %s" % status)
        expect_restored(what, session)
        if cores_in_folder:
            count, keepers = cores_of(folder)
            check(what + ": no core of the keeper's", not keepers, "%d core(s)" % count)
    finally:
        session.close()

def module_below(ancestor, seconds=15):
    """The module of a notice started somewhere below the process (None if it never runs)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        parents, modules = {}, []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/stat" % pid) as stat:
                    parents[int(pid)] = int(stat.read().rsplit(")", 1)[1].split()[1])
                with open("/proc/%s/cmdline" % pid, "rb") as command:
                    if command.read().startswith(b"MAIN.CHN"):
                        modules.append(int(pid))
            except (FileNotFoundError, ProcessLookupError):
                pass
        for module in modules:
            line = module
            while line in parents and line != ancestor:
                line = parents[line]
            if line == ancestor:
                return module
        time.sleep(0.05)
    return None


# No controlling terminal: started as setsid -w starts it, and as su -c leaves it, for another
# user in a session of its own; once more with no wrapper between to change the status, for
# another user on a terminal that is no process's controlling one and that it may not open.
# When the module ends, by its own hand, on a signal passed on, or killed where it cannot give
# the terminal back itself, the keeper gives the terminal back and ends with the module's
# status or signal.
parents = [("setsid -w", lambda folder: ["setsid", "-w", notice], {})]
if as_root:
    reached = pty_checks.for_another_user(work, notice)
    parents += [("su -c", lambda folder: ["su", "nobody", "-s", "/bin/sh", "-c", "cd '%s' && '%s'" % (folder, reached)], {}),
                ("none, another user", lambda folder: [reached],
                 {"controlling": False, "user": 65534, "terminal_mode": 0o600})]
else:
    print("skip no controlling terminal as su -c leaves it, and for another user: only root may start a program as another user")
for parent, command, options in parents:
    for way, expected, ending in (("message", 3, "ends with status 3"),
                                  ("wait", -signal.SIGTERM, "a SIGTERM to the keeper ends"),
                                  ("own", -signal.SIGKILL, "is ours, killed")):
        what = "no controlling terminal (%s), a module that %s" % (parent, ending)
        name = "no-terminal-%s-%s" % (parent.replace(" ", "").replace(",", "-"), way)
        folder = demo_folder(name) if way == "own" else foreign_folder(name)
        session = PtySession(command(folder), folder, env={"KAM_FOREIGN_MODULE": way},
                             limits=[(resource.RLIMIT_CORE, 0)], **options)
        try:
            module = module_below(session.process.pid)
            if module is not None and way == "own" and session.wait_for(b"ChainWord1", 15):
                os.kill(module, signal.SIGKILL)
            elif module is not None and way == "wait":
                with open("/proc/%d/stat" % module) as stat:
                    os.kill(int(stat.read().rsplit(")", 1)[1].split()[1]), signal.SIGTERM)
            status = session.wait_end(15)
            # A wrapper tells a signal as its number (setsid -w) or 128 and its number (su, sh).
            if parent.startswith("none") or expected > 0:
                check(what + ": its status is the notice's", status == expected, "status %s" % status)
            else:
                check(what + ": its end is the notice's", status in (-expected, 128 - expected), "status %s" % status)
            expect_restored(what, session)
        finally:
            if module is not None and not process_gone(module, 0.1):
                os.kill(module, signal.SIGKILL)
            session.close()

# A module that dumps core: its core stays, the keeper writes none beside or over it.
if not cores_in_folder:
    print("skip a module's core dump: no cores as files in the working folder here")
else:
    folder = foreign_folder("keeper-core")
    session = PtySession([notice], folder, env={"KAM_FOREIGN_MODULE": "crash"},
                         limits=[(resource.RLIMIT_CORE, resource.RLIM_INFINITY)])
    try:
        status = session.wait_end(15)
        check("a module's core dump: the notice ends on its signal", status == -signal.SIGABRT, "status %s" % status)
        count, keepers = cores_of(folder)
        check("a module's core dump: the module's alone, none of the keeper's", count == 1 and not keepers,
              "%d core(s)%s" % (count, ", the keeper's among them" if keepers else ""))
    finally:
        session.close()

# A module that floods standard error (100 MB): what reaches the user is its head and its
# tail, with a line between them that says how much was left out.
session = PtySession([notice], foreign_folder("keeper-flood"), env={"KAM_FOREIGN_MODULE": "flood"})
try:
    status = session.wait_end(30)
    check("a flood on standard error: a normal end", status == 0, "status %s" % status)
    expect_restored("a flood on standard error", session)
    passed_on = session.standard_error()
    note = re.search(rb"\n\.\.\. (\d+) bytes of standard error left out \.\.\.\n", passed_on)
    # What the module wrote: its first and last line and a million lines of 100 bytes.
    check("a flood on standard error: its head, its tail and what was left out between",
          passed_on.startswith(b"FIRST LINE\n") and passed_on.endswith(b"LAST LINE\n") and note is not None and
          len(passed_on) - len(note.group(0)) + int(note.group(1)) == 11 + 100 * 1000000 + 10 and
          len(passed_on) < 1000000,
          "%d bytes: %r ... %r" % (len(passed_on), passed_on[:40], passed_on[-40:]))
finally:
    session.close()

# The same sequences on standard error when that is the terminal itself: after the restore
# they cannot bring the alternate screen back, hide the cursor, set the title or ask the
# terminal for answers that would land at the shell's prompt. Text, line ends, tabs and
# colours pass, reset at the end; every other control shows as the terminal's echo shows it.
SHOWN = (b"\x1b[1;31mred\x1b[0m plain\ttabbed\r\n^[[?1049h^[[?25l^[]0;OWNED-TITLE^G^[[6n^[[c"
         b"^?^[[6n^[[c caf\xc3\xa9 \x1b[38;5;208mstill coloured\x1b[0m")
session = PtySession([notice], foreign_folder("errors-on-terminal"), errors="terminal",
                     env=dict(hostile_text, KAM_FOREIGN_MODULE="text"))
try:
    what = "sequences on standard error, the terminal"
    status = session.wait_end(15)
    check(what + ": a normal end", status == 0, "status %s" % status)
    expect_restored(what, session)
    after = bytes(session.output[session.output.rfind(LEAVE_ALTERNATE):])
    # The terminal's own output processing makes each line end CR LF.
    check(what + ": passed on harmless after the restore", after.endswith(SHOWN.replace(b"\n", b"\r\n")),
          repr(after[-160:]))
finally:
    session.close()

# The same flood into a pipe that nobody reads (2> >(sleep 600)): once the module has ended,
# the pass-on gives up after a bounded time and the notice ends with the module's status, or
# at once by an ending signal sent meanwhile, unless it was ignored at the start (nohup); the
# terminal is restored first either way.
for name, number, ignored in (("nothing", None, ()), ("SIGTERM", signal.SIGTERM, ()), ("SIGINT", signal.SIGINT, ()),
                              ("SIGHUP, ignored at the start,", signal.SIGHUP, (signal.SIGHUP,))):
    what = "a flood into a pipe nobody reads, %s sent" % name
    session = PtySession([notice], foreign_folder("unread-%d" % (number or 0)), env={"KAM_FOREIGN_MODULE": "flood"},
                         errors="unread pipe", limits=[(resource.RLIMIT_CORE, 0)], ignored=ignored)
    try:
        module = module_of(session.process.pid)
        if module is None or not process_gone(module, 30):
            check(what + ": the module ended", False)
            continue
        sent = time.monotonic()
        if number:
            session.kill(number)
        status = session.wait_end(10)
        took = time.monotonic() - sent
        if number and not ignored:
            check(what + ": ended by it within 1 s", status == -number and took < 1,
                  "status %s after %.2f s" % (status, took))
        else:
            check(what + ": the module's status within 4 s", status == 0 and took < 4,
                  "status %s after %.2f s" % (status, took))
        expect_restored(what, session)
    finally:
        session.close()

# A module that leaves a child behind, which writes on standard error a second after the
# module ended, when the notice has ended too: no SIGPIPE kills it, and what it writes reaches
# where the user's standard error goes, a file or the terminal. Under a shell that leads the
# session and lives on, so that no hang-up ends the child when the notice ends.
for errors in ("file", "terminal"):
    what = "a module's child that outlives it, standard error a " + errors
    folder = foreign_folder("outlived-" + errors)
    session = PtySession(["sh", "-c", "'%s'; echo \"ended $?\"; sleep 3" % notice], folder,
                         env={"KAM_FOREIGN_MODULE": "outlive"}, errors=errors)
    try:
        check(what + ": the module's status", session.wait_for(b"ended 0", 15), repr(bytes(session.output[-80:])))
        check(what + ": terminal settings restored", session.settings_restored())
        deadline = time.monotonic() + 5
        while not os.path.exists(os.path.join(folder, "late-written")) and time.monotonic() < deadline:
            time.sleep(0.05)
        check(what + ": the child lives on after its write", os.path.exists(os.path.join(folder, "late-written")))
        passed_on = session.standard_error if errors == "file" else lambda: bytes(session.output)
        while b"LATE LINE" not in passed_on() and time.monotonic() < deadline:
            time.sleep(0.05)
        check(what + ": what it wrote reaches the user", b"LATE LINE\n" in passed_on().replace(b"\r\n", b"\n"),
              repr(passed_on()[-80:]))
    finally:
        session.close()

# No process to be had for a keeper (the user's count of processes reached): the chain is
# refused with the report of error 258, the terminal restored, and nothing of the module runs.
# Root's count has no limit, so root runs it as nobody; any other user has more than one
# process already.
session = PtySession([pty_checks.for_another_user(work, notice) if as_root else notice], foreign_folder("keeper-no-process"),
                     user=65534 if as_root else None,
                     env={"KAM_FOREIGN_MODULE": "message", "ASAN_OPTIONS": "detect_leaks=0"},
                     limits=[(resource.RLIMIT_NPROC, 1)])
try:
    expect_report("no keeper to be had", session, 258)
finally:
    session.close()

# --- Hand-overs no chain makes, taken as a module takes one, from the handle the environment
# names. One without an end (/dev/zero) is refused at once, with no more than the longest
# hand-over read; one whose terminal settings would leave the terminal without echo gives way
# to the settings found at the start.
def received(handover, **options):
    return PtySession(["sh", "-c", 'exec 3<"$1"; exec "$0" received', check_program, handover],
                      work, env={"KAM_CHAIN_HANDOVER": "3"}, **options)


session = received("/dev/zero")
try:
    status = session.wait_end(10)
    check("a hand-over without an end: refused", status == 2 and b"too long" in session.standard_error(),
          "status %s: %r" % (status, session.standard_error()[:200]))
    check("a hand-over without an end: terminal settings untouched", session.settings_restored())
finally:
    session.close()

genuine = os.path.join(work, "genuine.handover")
session = PtySession([check_program, "chain", genuine], work)
try:
    made = session.wait_for(b"chained")
    session.send(b"q")
    session.wait_end()
finally:
    session.close()
if made:
    with open(genuine, "rb") as handover:
        data = bytearray(handover.read())
    # The settings follow the terminal layout's signature and their size (16 bits); the local
    # modes are their fourth 32-bit field.
    at = data.index(b"KAMTTY") + 7 + 2 + 12
    local = int.from_bytes(data[at:at + 4], "little") & ~(termios.ECHO | termios.ICANON)
    data[at:at + 4] = local.to_bytes(4, "little")
    forged = os.path.join(work, "no-echo.handover")
    with open(forged, "wb") as handover:
        handover.write(data)
    session = received(forged)
    try:
        if session.wait_for(b"chained"):
            session.send(b"q")
            status = session.wait_end()
            check("a hand-over of settings without echo: a normal end", status == 0, "status %s" % status)
            expect_restored("a hand-over of settings without echo", session)
        else:
            check("a hand-over of settings without echo: the program came up", False,
                  repr(session.standard_error()[:200]))
    finally:
        session.close()
else:
    check("a genuine hand-over made", False)

# --- The start of a module as the BSDs and macOS take it (the notice with the POSIX forms of
# the operating-system layer): the program is copied into a folder of TMPDIR of its own and
# started from there.
def module_folders(folder):
    return [name for name in os.listdir(folder) if name.startswith("kam-module-")]


def gone_soon(folder, seconds=3):
    deadline = time.monotonic() + seconds
    while module_folders(folder) and time.monotonic() < deadline:
        time.sleep(0.02)
    return not module_folders(folder)


# A TMPDIR that is missing, a file, or a name too long: the report of the file error it is,
# with a word that standard error goes nowhere meanwhile.
not_a_folder = os.path.join(work, "not-a-folder")
open(not_a_folder, "w").close()
for name, what, tmpdir, number in (("missing", "missing", os.path.join(work, "no-such-folder"), 76),
                                   ("file", "a file", not_a_folder, 76),
                                   ("long", "of 4000 characters", "/" + "x" * 3999, 64)):
    what = "a TMPDIR that is " + what
    session = PtySession([notice_posix], demo_folder("tmpdir-" + name), env={"TMPDIR": tmpdir})
    try:
        status = session.wait_end(15)
        said = session.standard_error()
        check(what + ": status 1", status == 1, "status %s" % status)
        check(what + ": a word that standard error goes to /dev/null, then the report of error %d" % number,
              said.count(b"/dev/null") == 1 and said.split(b"\n")[1].startswith(b"Error %d " % number), repr(said[:300]))
        expect_restored(what, session)
    finally:
        session.close()

# A module of 60 MiB, so that its copy takes a while; a signal that ends the program while it
# is copied leaves nothing in TMPDIR. Ctrl+C is Ctrl+Break there: the module starts all the same.
elf = open(foreign, "rb").read()
elf = elf[elf.index(b"\x7fELF"):]
padded = os.path.join(work, "large-module")
with open(padded, "wb") as program:
    program.write(elf + bytes(60 * 1024 * 1024))
os.chmod(padded, 0o755)
large = os.path.join(work, "LARGE.CHN")
subprocess.run([pack_module, padded, large], check=True, capture_output=True)
os.unlink(padded)
for name in ("TERM", "HUP", "INT"):
    number = getattr(signal, "SIG" + name)
    what = "SIG%s while the module is copied" % name
    folder = demo_folder("copy-" + name)
    os.unlink(os.path.join(folder, "MAIN.CHN"))
    os.link(large, os.path.join(folder, "MAIN.CHN"))
    tmpdir = os.path.join(folder, "tmp")
    os.mkdir(tmpdir)
    session = PtySession([notice_posix], folder, env={"TMPDIR": tmpdir, "KAM_FOREIGN_MODULE": "wait"},
                         limits=[(resource.RLIMIT_CORE, 0)])
    try:
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and not any(
                os.path.exists(os.path.join(tmpdir, name, "program")) for name in module_folders(tmpdir)):
            time.sleep(0.001)
        os.killpg(session.process.pid, number)
        if number == signal.SIGINT:
            check(what + ": the module starts", module_of(session.process.pid) is not None)
            session.kill(signal.SIGTERM)
        status = session.wait_end(5)
        check(what + ": ended by the signal", status == -(signal.SIGTERM if number == signal.SIGINT else number),
              "status %s" % status)
        check(what + ": nothing left in TMPDIR", gone_soon(tmpdir), repr(module_folders(tmpdir)))
        expect_restored(what, session)
    finally:
        session.close()

# After a SIGKILL: the next start removes the folders of the user's whose process is gone,
# and leaves those of a process that lives and those of another user.
folder = foreign_folder("stale-folders")
tmpdir = os.path.join(folder, "tmp")
os.mkdir(tmpdir)
ended = subprocess.Popen(["true"])
ended.wait()
stale = {"kam-module-%d-AbCdEf" % ended.pid: (os.getuid(), False),
         "kam-module-%d-GhIjKl" % os.getpid(): (os.getuid(), True)}
if as_root:
    stale["kam-module-%d-MnOpQr" % ended.pid] = (65534, True)
else:
    print("skip a stale module folder of another user's: only root may give a folder to another user")
for name, (owner, _) in stale.items():
    os.mkdir(os.path.join(tmpdir, name), 0o700)
    with open(os.path.join(tmpdir, name, "program"), "wb") as program:
        program.write(b"left behind")
    os.chown(os.path.join(tmpdir, name, "program"), owner, -1)
    os.chown(os.path.join(tmpdir, name), owner, -1)
session = PtySession([notice_posix], folder, env={"TMPDIR": tmpdir, "KAM_FOREIGN_MODULE": "quiet"})
try:
    status = session.wait_end(15)
    check("stale module folders: a normal end", status == 0, "status %s" % status)
    left = sorted(module_folders(tmpdir))
    check("stale module folders: the user's of a process gone removed, the others kept",
          left == sorted(name for name, (_, kept) in stale.items() if kept), repr(left))
finally:
    session.close()

print("%d check(s) failed" % pty_checks.failures if pty_checks.failures else "all checks passed")
sys.exit(1 if pty_checks.failures else 0)
