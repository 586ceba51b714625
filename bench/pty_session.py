"""A program run on a pseudo-terminal of 80 x 25 cells, as a user's terminal would run it:
keys go in as the terminal would send them, and every byte that comes out is timed and kept,
and, where pyte is there, fed to a screen model so that changes can be seen cell by cell."""

import fcntl
import os
import select
import signal
import struct
import termios
import time

try:
    import pyte
except ImportError:  # the byte counts and timings still work; only the screen model is gone
    pyte = None

ROWS, COLUMNS = 25, 80

# Keys by name, in the cursor-key mode a program has asked for (DECCKM: ESC [ ?1h).
KEYS = {
    "down": (b"\x1b[B", b"\x1bOB"),
    "up": (b"\x1b[A", b"\x1bOA"),
    "pagedown": (b"\x1b[6~", b"\x1b[6~"),
    "pageup": (b"\x1b[5~", b"\x1b[5~"),
    "enter": (b"\r", b"\r"),
    "esc": (b"\x1b", b"\x1b"),
    "space": (b" ", b" "),
}


if pyte:
    class AnsweringScreen(pyte.Screen):
        """A screen model that answers the program as a terminal does (cursor position
        reports), on the pseudo-terminal it stands for."""

        fd = None

        def write_process_input(self, data):
            if self.fd is not None:
                os.write(self.fd, data.encode())


class PtySession:
    def __init__(self, argv, cwd=None, term="xterm-256color"):
        self.argv = argv
        self.term = term
        self.output = bytearray()
        self.application_keys = False
        self._screen = AnsweringScreen(COLUMNS, ROWS) if pyte else None
        self.stream = pyte.ByteStream(self._screen) if pyte else None
        self._unseen = bytearray()  # read, not yet fed to the screen model
        self.exit_status = None
        self.started = time.monotonic()
        pid, fd = os.forkpty()
        if pid == 0:
            try:
                # The size is set on the child's own side before the program can ask for it.
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                os.environ.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
                if cwd:
                    os.chdir(cwd)
                os.execvp(argv[0], argv)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        if self._screen:
            self._screen.fd = fd

    def _take(self, data):
        self.output += data
        # The model is slow; it reads what came only when the screen is looked at, so that the
        # program is never held up by it, or at once when the program asks for an answer.
        if self.stream:
            self._unseen += data
            if b"\x1b[6n" in data:
                self._catch_up()
        # The last of the cursor-key mode switches in this chunk decides how keys are sent.
        on, off = data.rfind(b"\x1b[?1h"), data.rfind(b"\x1b[?1l")
        if on != off:
            self.application_keys = on > off

    def _catch_up(self):
        if self._unseen:
            self.stream.feed(bytes(self._unseen))
            self._unseen.clear()

    @property
    def screen(self):
        """The screen model with everything read so far, or None without pyte."""
        if self._screen:
            self._catch_up()
        return self._screen

    def read_available(self, timeout):
        """Reads what the program wrote within timeout seconds; returns (bytes, time of the
        last byte) or (b"", None)."""
        ready, _, _ = select.select([self.fd], [], [], max(timeout, 0))
        if not ready:
            return b"", None
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # the program has ended and its side of the terminal is gone
            data = b""
        stamp = time.monotonic()
        if not data:
            raise EOFError
        self._take(data)
        return data, stamp

    def settle(self, quiet, first_within):
        """Waits for the program's next burst of output and for its end, taken as quiet
        seconds without a byte. Returns (bytes, time of the last byte); no bytes within
        first_within seconds gives (b"", None)."""
        burst, last = bytearray(), None
        start = time.monotonic()
        while True:
            now = time.monotonic()
            left = (start + first_within - now) if last is None else (last + quiet - now)
            if left <= 0:
                return bytes(burst), last
            try:
                data, stamp = self.read_available(left)
            except EOFError:
                return bytes(burst), last
            if data:
                burst += data
                last = stamp

    def drain(self, seconds):
        """Keeps reading for a while, so that the program never blocks on a full terminal."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                self.read_available(end - time.monotonic())
            except EOFError:
                return

    def key_bytes(self, name):
        return KEYS[name][1 if self.application_keys else 0]

    def send(self, name):
        data = self.key_bytes(name) if name in KEYS else name.encode()
        sent = time.monotonic()
        os.write(self.fd, data)
        return sent

    def press(self, name, quiet, first_within=3.0):
        """One key and the update it causes: (bytes, seconds from the key to the last byte,
        screen before, screen after)."""
        before = self.snapshot()
        sent = self.send(name)
        burst, last = self.settle(quiet, first_within)
        return burst, (last - sent) if last else None, before, self.snapshot()

    def snapshot(self):
        """The cells as (glyph, foreground, background, bold, reverse), the cursor, and the
        colours the terminal will draw the next glyph in."""
        if not self.screen:
            return None
        cells = []
        for y in range(ROWS):
            line = self.screen.buffer[y]
            cells.append(tuple((c.data, c.fg, c.bg, c.bold, c.reverse) for c in (line[x] for x in range(COLUMNS))))
        cursor = self.screen.cursor
        pen = cursor.attrs
        return tuple(cells), (cursor.y, cursor.x, cursor.hidden), (pen.fg, pen.bg, pen.bold, pen.reverse)

    def cpu_seconds(self):
        """CPU time the program has used so far, from the scheduler's count in nanoseconds."""
        try:
            with open(f"/proc/{self.pid}/schedstat") as counts:
                return int(counts.read().split()[0]) / 1e9
        except (OSError, ValueError, IndexError):
            with open(f"/proc/{self.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def wake_ups(self):
        """How often the program has gone to sleep and been woken so far: its voluntary
        context switches."""
        return self._proc_kib("status", "voluntary_ctxt_switches")

    def _proc_kib(self, name, field):
        try:
            with open(f"/proc/{self.pid}/{name}") as counts:
                for line in counts:
                    if line.startswith(field + ":"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def peak_resident_kib(self):
        """The program's peak resident size so far (VmHWM). Not the child's rusage after
        the end: that peak also counts the copy of this Python process the child was
        before it started the program."""
        return self._proc_kib("status", "VmHWM")

    def private_kib(self):
        """Memory of the program's own, not shared with any other process: what a second
        copy of it would add."""
        return self._proc_kib("smaps_rollup", "Private_Dirty")

    def wait_end(self, within=5.0):
        """Reaps the program, reading its last output meanwhile; ends it if it will not go."""
        end = time.monotonic() + within
        while self.exit_status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.exit_status = status
                break
            if time.monotonic() > end:
                os.kill(self.pid, signal.SIGKILL)
                end = time.monotonic() + 5
            try:
                self.read_available(0.05)
            except EOFError:
                time.sleep(0.01)
        os.close(self.fd)
        return self.exit_status

    def terminate(self):
        os.kill(self.pid, signal.SIGTERM)
        return self.wait_end()
