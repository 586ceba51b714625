"""A program on a pseudo-terminal of its own, for the tests and the benchmarks alike. A reader
thread keeps every byte the program wrote, with the time of the last, so the program is never
held up by a full terminal unless a test stops reading on purpose. The terminal's settings are
read before and after from the terminal side.

    session = PtySession([program], folder)
    session.wait_for(b"text"); session.kill(signal.SIGTERM); session.wait_end()
    session.settings_restored(); session.left_alternate_screen()

For the checks that tmux cannot make (a reader that stops reading, a terminal that hangs up
without SIGHUP, a program that leads its own session, limits set before it starts, handles
closed, another user on a terminal it may not open, standard error on the terminal or into
a pipe that nobody reads) and for the
figures of an update: ScreenSession also feeds a screen model, where pyte is installed, that
answers the program's cursor position requests as a terminal does.
"""

import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import tempfile
import termios
import threading
import time

try:
    import pyte
except ImportError:  # the byte counts and timings still work; only the screen model is gone
    pyte = None

ROWS, COLUMNS = 25, 80
ENTER_ALTERNATE = b"\x1b[?1049h"
LEAVE_ALTERNATE = b"\x1b[?1049l"
CURSOR_REQUEST = b"\x1b[6n"
# What a program may ask the terminal: where the cursor is, and its status.
REQUESTS = (CURSOR_REQUEST, b"\x1b[5n")
# Mouse reporting, its presses (1000) in the SGR form (1006), turned on and off.
MOUSE_ON = b"\x1b[?1000h\x1b[?1006h"
MOUSE_OFF = b"\x1b[?1006l\x1b[?1000l"
# The two answers to the question at the start of a terminal that repeats glyphs and draws
# frames narrow, and of one that draws them wide.
NARROW_ANSWERS = b"\x1b[2;2R\x1b[2;4R"
WIDE_ANSWERS = b"\x1b[2;3R\x1b[2;7R"
# How long the output stays quiet before a check takes it that nothing more is coming.
QUIET = 0.5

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


def cpu_seconds_of(pid):
    """CPU time the process has used so far, from the scheduler's count in nanoseconds."""
    try:
        with open(f"/proc/{pid}/schedstat") as counts:
            return int(counts.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class PtySession:
    def __init__(self, argv, folder=None, env=None, limits=(), ignored=(), rows=ROWS, columns=COLUMNS,
                 controlling=True, closed=(), user=None, terminal_mode=None, term="xterm-256color",
                 bytes_per_second=None, errors="file"):
        self.argv = argv
        # A slow line: the terminal side takes no more than this many bytes a second.
        self.bytes_per_second = bytes_per_second
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if terminal_mode is not None:
            os.chmod(os.ttyname(self.slave), terminal_mode)
        self.before = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.last_byte = None  # when the latest bytes were read
        self.application_keys = False
        self._taken = 0  # how much of the output settle has handed out
        self._arrived = threading.Condition()
        self._ended = False  # the reader has seen the terminal's end
        self.reading = threading.Event()
        self.reading.set()
        self.closed = False
        self.error_path = os.path.join(folder or tempfile.gettempdir(), ".stderr-%d-%d" % (os.getpid(), id(self)))
        environment = {"TERM": term, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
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

        # Standard error goes to a file that standard_error() reads, to the terminal itself, or
        # to a pipe that nobody reads.
        self.unread = None
        with open(self.error_path, "wb") as error_file:
            if errors == "terminal":
                error_to = self.slave
            elif errors == "unread pipe":
                self.unread, error_to = os.pipe()
            else:
                error_to = error_file
            self.process = subprocess.Popen(
                argv, cwd=folder, env=environment, stdin=self.slave, stdout=self.slave,
                stderr=error_to, start_new_session=True, preexec_fn=in_child,
                restore_signals=True, user=user)
            # Popen returns once the program is executed (the pipe it waits on closes at the
            # exec): times count from there, not from the fork, whose cost is Python's.
            self.started = time.monotonic()
        if self.unread is not None:
            os.close(error_to)
        self.pid = self.process.pid
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        try:
            while not self.closed:
                if not self.reading.wait(0.05):
                    continue
                ready, _, _ = select.select([self.master], [], [], 0.05)
                if not ready:
                    continue
                rate = self.bytes_per_second
                try:
                    chunk = os.read(self.master, max(1, rate // 100) if rate else 65536)
                except OSError:  # the program has ended and its side of the terminal is gone
                    return
                if rate:
                    time.sleep(len(chunk) / rate)
                if not chunk:
                    return
                stamp = time.monotonic()
                with self._arrived:
                    self.output += chunk
                    self.last_byte = stamp
                    self._arrived.notify_all()
                self._take(chunk)
        finally:
            with self._arrived:
                self._ended = True
                self._arrived.notify_all()

    def _take(self, chunk):
        # The last of the cursor-key mode switches in this chunk decides how keys are sent.
        on, off = chunk.rfind(b"\x1b[?1h"), chunk.rfind(b"\x1b[?1l")
        if on != off:
            self.application_keys = on > off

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

    def wait_quiet(self, seconds, within=10.0):
        """Waits until the program has written nothing for seconds (counted from the call at
        the earliest); False when it still writes after within seconds."""
        start = time.monotonic()
        with self._arrived:
            while True:
                now = time.monotonic()
                last = max(start, self.last_byte or start)
                if now - last >= seconds:
                    return True
                if now - start >= within:
                    return False
                self._arrived.wait(min(last + seconds, start + within) - now)

    def settle(self, quiet, first_within):
        """The program's next burst of output, ended by quiet seconds without a byte or by the
        program's end: (bytes since the last burst handed out, time of its last byte). No byte
        within first_within seconds gives (b"", None)."""
        start = time.monotonic()
        with self._arrived:
            while True:
                now = time.monotonic()
                waiting = len(self.output) == self._taken
                left = (start + first_within - now) if waiting else (self.last_byte + quiet - now)
                if left <= 0 or self._ended:
                    break
                self._arrived.wait(left)
            if len(self.output) == self._taken:
                return b"", None
            burst = bytes(self.output[self._taken:])
            self._taken = len(self.output)
            return burst, self.last_byte

    def key_bytes(self, name):
        return KEYS[name][1 if self.application_keys else 0]

    def send(self, data):
        """Bytes as they are, or a key by its name in KEYS, or other text; returns when."""
        if isinstance(data, str):
            data = self.key_bytes(data) if data in KEYS else data.encode()
        sent = time.monotonic()
        os.write(self.master, data)
        return sent

    def press(self, name, quiet, first_within=3.0):
        """One key and the update it causes: (bytes, seconds from the key to the last byte,
        screen before, screen after)."""
        before = self.snapshot()
        sent = self.send(name)
        burst, last = self.settle(quiet, first_within)
        return burst, (last - sent) if last else None, before, self.snapshot()

    def snapshot(self):
        """The screen as a screen model sees it; None without one."""
        return None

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
        self._read_to_end()
        return status

    def end(self, seconds=5.0):
        """Waits for the program to end, ends it if it will not go, and closes the session."""
        status = self.wait_end(seconds)
        self.close()
        return status

    def terminate(self):
        self.kill(signal.SIGTERM)
        return self.end()

    def _read_to_end(self):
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

    def mouse_reported(self):
        """Whether the terminal was asked to report the mouse and still is."""
        return self.output.rfind(MOUSE_ON) > self.output.rfind(MOUSE_OFF)

    def standard_error(self):
        with open(self.error_path, "rb") as errors:
            return errors.read()

    # --- What the program costs, from the kernel's counts
    def cpu_seconds(self):
        """CPU time the program has used so far, from the scheduler's count in nanoseconds."""
        return cpu_seconds_of(self.pid)

    def wake_ups(self):
        """How often the program has gone to sleep and been woken so far: its voluntary
        context switches."""
        return self._proc_kib("status", "voluntary_ctxt_switches")

    def idle_cost(self, seconds):
        """How often the program was woken in that time, and the processor time it took, in
        seconds."""
        woken, used = self.wake_ups(), self.cpu_seconds()
        time.sleep(seconds)
        return self.wake_ups() - woken, self.cpu_seconds() - used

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
        """The program's peak resident size so far (VmHWM)."""
        return self._proc_kib("status", "VmHWM")

    def private_kib(self):
        """Memory of the program's own, not shared with any other process: what a second
        copy of it would add."""
        return self._proc_kib("smaps_rollup", "Private_Dirty")

    def close(self):
        if self.closed and self.master is None and self.slave is None:
            return
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.closed = True
        self.reader.join()
        if self.master is not None:
            os.close(self.master)
            self.master = None
        if self.slave is not None:
            os.close(self.slave)
            self.slave = None
        if self.unread is not None:
            os.close(self.unread)
            self.unread = None
        if os.path.exists(self.error_path):
            os.unlink(self.error_path)


if pyte:
    from pyte.charsets import VT100_MAP

    class AnsweringScreen(pyte.Screen):
        """A screen model that answers the program as a terminal does (cursor position
        reports), on the pseudo-terminal it stands for, and repeats the glyph just drawn
        (ESC [ n b) as xterm does, or only an ASCII one, as tmux 3.x does (repeats="ascii").
        Colours are kept as sent: "default" or the number in the 256-colour map (30 to 37
        are 0 to 7, 90 to 97 are 8 to 15), so that 31 and 38;5;1 are one colour and 38;5;16
        is not 30. The second character set is the line-drawing set, as after enacs."""

        session = None
        last_glyph = None
        repeats = "all"

        def reset(self):
            super().reset()
            self.g1_charset = VT100_MAP

        def draw(self, data):
            super().draw(data)
            if data:
                self.last_glyph = data[-1]

        def repeat_last_glyph(self, count=1, *_, **__):
            if self.last_glyph and (self.repeats == "all" or (self.repeats == "ascii" and self.last_glyph < "\x7f")):
                self.draw(self.last_glyph * max(count, 1))

        # pyte's screen, not its stream, writes the answers (a no-op of its own).
        def write_process_input(self, data):
            if self.session is not None and self.session.master is not None:
                os.write(self.session.master, data.encode())

        def erase_in_display(self, how=0, *_, **__):
            # pyte 0.8 erases only the cells written before; a terminal erases every one.
            rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(how, range(self.lines))
            for y in rows:
                line = self.buffer[y]
                for x in range(self.columns):
                    line[x] = self.cursor.attrs
            self.dirty.update(rows)
            if how in (0, 1):
                self.erase_in_line(how)

        def select_graphic_rendition(self, *codes):
            pen = self.cursor.attrs._asdict()
            codes = list(codes) or [0]
            while codes:
                code = codes.pop(0)
                if code in _RENDITIONS:
                    name, value = _RENDITIONS[code]
                    pen[name] = value
                elif code == 0:
                    pen.update(self.default_char._asdict())
                elif code in (38, 48) and codes:
                    kind = codes.pop(0)
                    colour = None
                    if kind == 5 and codes:
                        colour = codes.pop(0)
                    elif kind == 2 and len(codes) >= 3:
                        colour = "%02x%02x%02x" % tuple(codes[:3])
                        del codes[:3]
                    if colour is not None:
                        pen["fg" if code == 38 else "bg"] = colour
                elif 30 <= code <= 37 or 90 <= code <= 97:
                    pen["fg"] = code - 30 if code < 90 else code - 82
                elif 40 <= code <= 47 or 100 <= code <= 107:
                    pen["bg"] = code - 40 if code < 100 else code - 92
                elif code in (39, 49):
                    pen["fg" if code == 39 else "bg"] = "default"
            pen["data"] = " "
            self.cursor.attrs = self.cursor.attrs._replace(**pen)

    # The renditions a terminal switches on and off, by code.
    # pyte 0.8 keeps no blink.
    _RENDITIONS = {1: ("bold", True), 22: ("bold", False), 4: ("underscore", True), 24: ("underscore", False),
                   7: ("reverse", True), 27: ("reverse", False),
                   3: ("italics", True), 23: ("italics", False), 9: ("strikethrough", True),
                   29: ("strikethrough", False)}

    class RepeatingStream(pyte.ByteStream):
        csi = dict(pyte.ByteStream.csi, b="repeat_last_glyph")

        def __init__(self, *args, **options):
            super().__init__(*args, **options)
            # A terminal in UTF-8 takes the line-drawing set (ESC ( 0, SO, SI) all the same;
            # pyte 0.8 ignores it while use_utf8 is set, so the bytes are decoded here instead.
            self.use_utf8 = False

        def feed(self, data):
            pyte.Stream.feed(self, self.utf8_decoder.decode(data))


class ScreenSession(PtySession):
    """A session whose output also goes to a screen model, where pyte is installed, so that
    changes can be seen cell by cell."""

    def __init__(self, argv, folder=None, repeats="all", **options):
        self._screen = AnsweringScreen(COLUMNS, ROWS) if pyte else None
        self.stream = RepeatingStream(self._screen) if pyte else None
        self._unseen = bytearray()  # read, not yet fed to the screen model
        self._model = threading.Lock()
        if self._screen:
            self._screen.session = self
            self._screen.repeats = repeats
        super().__init__(argv, folder, **options)

    def _take(self, chunk):
        super()._take(chunk)
        # The model is slow; it reads what came only when the screen is looked at, so that the
        # program is never held up by it, or at once when the program asks for an answer.
        if self.stream:
            with self._model:
                self._unseen += chunk
                # A request may come split over chunks, on a slow line two bytes at a time.
                asked = any(request in self._unseen[-len(chunk) - 3:] for request in REQUESTS)
            if asked:
                self._catch_up()

    def _catch_up(self):
        with self._model:
            if self._unseen:
                self.stream.feed(bytes(self._unseen))
                self._unseen.clear()

    @property
    def screen(self):
        """The screen model with everything read so far, or None without pyte."""
        if self._screen:
            self._catch_up()
        return self._screen

    def snapshot(self):
        """The screen model's snapshot (screen_snapshot), or None without one."""
        return screen_snapshot(self.screen) if self.screen else None


def cell_of(char):
    """A cell as (glyph, foreground, background, bold, reverse, underscore, italics)."""
    return (char.data, char.fg, char.bg, char.bold, char.reverse, char.underscore, char.italics)


def blank_snapshot():
    """A terminal just cleared, as a first paint finds it."""
    blank = (" ", "default", "default", False, False, False, False)
    return tuple((blank,) * COLUMNS for _ in range(ROWS)), (0, 0, False), blank[1:]


def screen_snapshot(screen):
    """The cells, row by row, the cursor as (row, column, hidden), and the pen the terminal
    draws the next glyph with (a cell's fields after the glyph)."""
    cells = tuple(tuple(cell_of(screen.buffer[y][x]) for x in range(screen.columns)) for y in range(screen.lines))
    cursor = screen.cursor
    return cells, (cursor.y, cursor.x, cursor.hidden), cell_of(cursor.attrs)[1:]
