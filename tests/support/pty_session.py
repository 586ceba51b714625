"""A program on a pseudo-terminal of its own, for the checks that tmux cannot make: a reader
that stops reading, a terminal that hangs up without SIGHUP, a program that leads its own
session, limits set before it starts, handles closed, another user on a terminal it may not
open. The terminal's settings are read before and after from
the terminal side, and every byte the program wrote is kept.

    session = PtySession([program], folder)
    session.wait_for(b"text"); session.kill(signal.SIGTERM); session.wait_end()
    session.settings_restored(); session.left_alternate_screen()
"""

import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import termios
import threading
import time

ENTER_ALTERNATE = b"\x1b[?1049h"
LEAVE_ALTERNATE = b"\x1b[?1049l"


class PtySession:
    def __init__(self, argv, folder, env=None, limits=(), ignored=(), rows=25, columns=80,
                 controlling=True, closed=(), user=None, terminal_mode=None):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if terminal_mode is not None:
            os.chmod(os.ttyname(self.slave), terminal_mode)
        self.before = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.reading = threading.Event()
        self.reading.set()
        self.closed = False
        self.error_path = os.path.join(folder, ".stderr-%d" % os.getpid())
        environment = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                       "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        environment.update(env or {})

        def in_child():
            # The program leads a session of its own; the terminal is its controlling
            # terminal unless told (as setsid -w starts it).
            if controlling:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            for which, value in limits:
                resource.setrlimit(which, (value, value))
            for number in ignored:
                signal.signal(number, signal.SIG_IGN)
            for handle in closed:
                os.close(handle)

        with open(self.error_path, "wb") as errors:
            self.process = subprocess.Popen(
                argv, cwd=folder, env=environment, stdin=self.slave, stdout=self.slave,
                stderr=errors, start_new_session=True, preexec_fn=in_child,
                restore_signals=True, user=user)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while not self.closed:
            if not self.reading.wait(0.05):
                continue
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                self.output += chunk

    def idle_cost(self, seconds):
        """How often the program was woken (its voluntary context switches) in that time, and
        the processor time it took, in seconds."""
        def counts():
            with open("/proc/%d/status" % self.process.pid) as status:
                woken = next(int(line.split()[1]) for line in status
                             if line.startswith("voluntary_ctxt_switches:"))
            with open("/proc/%d/stat" % self.process.pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return woken, (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        woken, used = counts()
        time.sleep(seconds)
        woken_after, used_after = counts()
        return woken_after - woken, used_after - used

    def stop_reading(self):
        self.reading.clear()

    def alive(self):
        return self.process.poll() is None

    def wait_for(self, text, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if text in self.output:
                return True
            if self.process.poll() is not None:
                return text in self.output
            time.sleep(0.02)
        return False

    def send(self, data):
        os.write(self.master, data)

    def kill(self, number):
        os.kill(self.process.pid, number)

    def resize(self, rows, columns):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def wait_end(self, seconds=5):
        """The exit status (negative: the signal that ended it), or None if it lives on."""
        try:
            status = self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None
        self.drain()
        return status

    def drain(self):
        """Until what the program wrote has all been read."""
        if not self.reading.is_set():
            return
        seen = -1
        while seen != len(self.output):
            seen = len(self.output)
            time.sleep(0.1)

    def hang_up(self):
        """Closes the terminal's far side, as a closed terminal window does."""
        self.closed = True
        self.reader.join()
        os.close(self.master)
        self.master = None

    def settings_restored(self):
        return termios.tcgetattr(self.slave) == self.before

    def left_alternate_screen(self):
        return self.output.rfind(LEAVE_ALTERNATE) > self.output.rfind(ENTER_ALTERNATE)

    def standard_error(self):
        with open(self.error_path, "rb") as errors:
            return errors.read()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.closed = True
        self.reader.join()
        if self.master is not None:
            os.close(self.master)
        os.close(self.slave)
        os.unlink(self.error_path)
