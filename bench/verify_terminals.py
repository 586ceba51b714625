#!/usr/bin/env python3
"""Checks on real terminal emulators under Xvfb that the terminal's own repeat and erase show
the same screen as placement, renditions and glyphs alone: the converter's main menu is
drawn twice in the same window size, once under the terminal's entry and once under a copy
of it without rep and bce (so the writer uses neither), and the two screenshots must match
but for the cursor's cell. tmux and GNU screen are checked inside xterm the same way. Each
terminal runs under its own default TERM and under xterm-256color.

    verify_terminals.py BUILD_DIR OUTPUT_MD

Needs Xvfb, xwd and the emulators (Debian packages xvfb, x11-apps, xterm, rxvt-unicode,
stterm, mlterm, sakura, kitty, alacritty, tmux, screen); one that is missing is listed as
such. Heavy and slow (about ten seconds a run), so it is not part of make test."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from write_figures import write_block  # noqa: E402

BEGIN = "<!-- verified by bench/verify_terminals.py: begin -->"
END = "<!-- verified by bench/verify_terminals.py: end -->"
DISPLAY = ":57"
SETTLE = 6.0  # the title's pause and the menu after it


def command(program, term, terminfo):
    environment = f"TERMINFO={terminfo} " if terminfo else ""
    environment += f"TERM={term} " if term else ""
    return f"LANG=C.UTF-8 LC_ALL=C.UTF-8 {environment}{program}; sleep 30"


def inner(text):
    """A command for a multiplexer inside xterm's shell: its $ left for the inner shell."""
    return text.replace("$", "\\$")


# Each terminal: its binary, how it runs a shell command in an 80 x 25 window at the top left.
EMULATORS = {
    "xterm": ("xterm", lambda c: ["xterm", "-geometry", "80x25+0+0", "-fa", "DejaVu Sans Mono", "-fs", "10",
                                  "-e", "sh", "-c", c]),
    "rxvt-unicode": ("urxvt", lambda c: ["urxvt", "-geometry", "80x25+0+0", "-e", "sh", "-c", c]),
    "st": ("stterm", lambda c: ["stterm", "-g", "80x25+0+0", "-e", "sh", "-c", c]),
    "mlterm": ("mlterm", lambda c: ["mlterm", "-g", "80x25+0+0", "-e", "sh", "-c", c]),
    "sakura (VTE)": ("sakura", lambda c: ["sakura", "-c", "80", "-r", "25", "-x", f"sh -c '{c}'"]),
    "kitty": ("kitty", lambda c: ["kitty", "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
                                  "-o", "remember_window_size=no", "sh", "-c", c]),
    "alacritty": ("alacritty", lambda c: ["alacritty", "-o", "window.dimensions.columns=80",
                                          "-o", "window.dimensions.lines=25", "-e", "sh", "-c", c]),
    "tmux 3.3a in xterm": ("tmux", lambda c: EMULATORS["xterm"][1](
        f"tmux -L kamverify -f /dev/null new-session -x 80 -y 25 \"{inner(c)}\" \\; set status off")),
    "GNU screen in xterm": ("screen", lambda c: EMULATORS["xterm"][1](
        f"screen -S kamverify -c /dev/null sh -c \"{inner(c)}\"")),
}


def plain_entry(term, folder):
    """A copy of the entry without rep and bce, compiled into folder; its name, or None."""
    try:
        source = subprocess.run(["infocmp", "-x", "-1", term], capture_output=True, text=True, check=True).stdout
    except (subprocess.CalledProcessError, FileNotFoundError):
        return None
    # The family's name first: the colours on an 8-colour entry go by it.
    name = term.replace("/", "-") + "-kamplain"
    lines = [line for line in source.splitlines()
             if not line.startswith("#") and line.strip().split("=")[0].rstrip(",") not in ("rep", "bce")]
    lines[0] = name + "|" + lines[0].split("|", 1)[-1]
    path = os.path.join(folder, name + ".src")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    if subprocess.run(["tic", "-x", "-o", folder, path], capture_output=True).returncode != 0:
        return None
    return name


def screenshot():
    data = subprocess.run(["xwd", "-root", "-silent", "-display", DISPLAY], capture_output=True).stdout
    header = struct.unpack(">25I", data[:100])
    size, width, height, line, colours = header[0], header[4], header[5], header[12], header[19]
    start = size + colours * 12
    return [data[start + y * line:start + y * line + width * 4] for y in range(height)]


def differing_box(one, other, block=8, tolerance=6):
    """The box of the 8 x 8 pixel blocks whose mean colour differs by more than the
    tolerance in a channel, or None: glyphs drawn alike by another path of the terminal
    may differ in a pixel or two of anti-aliasing, which is no difference of content."""
    boxes = []
    for top in range(0, min(len(one), len(other)) - block + 1, block):
        rows = range(top, top + block)
        if all(one[y] == other[y] for y in rows):
            continue
        for left in range(0, len(one[top]) - block * 4 + 1, block * 4):
            sums = [0, 0, 0, 0, 0, 0]
            for y in rows:
                a, b = one[y][left:left + block * 4], other[y][left:left + block * 4]
                if a == b:
                    continue
                for channel in range(3):
                    sums[channel] += sum(a[channel::4])
                    sums[3 + channel] += sum(b[channel::4])
            if any(abs(sums[c] - sums[3 + c]) > tolerance * block * block for c in range(3)):
                boxes.append((left // 4, top, left // 4 + block - 1, top + block - 1))
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def start(launch, text):
    # A session of its own, so that whatever the terminal starts goes with it.
    return subprocess.Popen(launch(text), env=dict(os.environ, DISPLAY=DISPLAY), start_new_session=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(window):
    """Ends the terminal and what runs in it, asked first, so that it cleans up after itself;
    the multiplexers' servers, which outlive their terminal, too."""
    for number in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(window.pid, number)
            window.wait(2)
            break
        except ProcessLookupError:
            break
        except subprocess.TimeoutExpired:
            continue
    window.wait()
    subprocess.run(["tmux", "-L", "kamverify", "kill-server"], capture_output=True)
    subprocess.run(["screen", "-S", "kamverify", "-X", "quit"], capture_output=True)


def shot_of(launch, text):
    window = start(launch, text)
    time.sleep(SETTLE)
    shot = screenshot()
    stop(window)
    time.sleep(0.5)
    return shot


def default_term(name, launch, folder):
    """The TERM the terminal sets, as a program in it sees it."""
    seen = os.path.join(folder, "term")
    window = start(launch, f"echo $TERM >{seen}")
    for _ in range(50):
        if os.path.exists(seen) and os.path.getsize(seen):
            break
        time.sleep(0.1)
    stop(window)
    term = open(seen).read().strip() if os.path.exists(seen) else ""
    if os.path.exists(seen):
        os.unlink(seen)
    return term


def verify(name, binary, launch, program, folder):
    if not shutil.which(binary):
        return [(name, "—", f"not installed ({binary})")]
    results = []
    # Once where the terminal's own TERM is xterm-256color already (VTE's).
    for term in dict.fromkeys((default_term(name, launch, folder), "xterm-256color")):
        if not term:
            results.append((name, "?", "no TERM seen"))
            continue
        plain = plain_entry(term, folder)
        if plain is None:
            results.append((name, term, "no terminfo entry here"))
            continue
        full_shot = shot_of(launch, command(program, term, None))
        plain_shot = shot_of(launch, command(program, plain, folder))
        box = differing_box(full_shot, plain_shot)
        # The blinking underline cursor may differ in its own cell: about 8 x 16 pixels.
        if box is None or (box[2] - box[0] < 16 and box[3] - box[1] < 24):
            results.append((name, term, "same screen with repeat and erase"))
        else:
            results.append((name, term, f"DIFFERS in pixels {box[0]},{box[1]} to {box[2]},{box[3]}"))
    return results


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, output = os.path.abspath(sys.argv[1]), sys.argv[2]
    program = os.path.join(build, "convert")
    if not shutil.which("Xvfb") or not shutil.which("xwd"):
        sys.exit("verify_terminals.py: needs Xvfb and xwd (apt-get install xvfb x11-apps)")
    # The server makes the folder of X's sockets where there is none; left empty, it goes too.
    sockets = "/tmp/.X11-unix"
    had_sockets = os.path.isdir(sockets)
    server = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1024x768x24"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    results = []
    try:
        with tempfile.TemporaryDirectory() as folder:
            # What the terminals and multiplexers keep (tmux's and screen's sockets, the
            # emulators' caches and settings) goes into this folder, and with it.
            private = {"HOME": "home", "XDG_RUNTIME_DIR": "runtime", "SCREENDIR": "screen"}
            for variable, name in private.items():
                os.environ[variable] = os.path.join(folder, name)
                os.mkdir(os.environ[variable], 0o700)
            os.environ["TMUX_TMPDIR"] = folder
            only = os.environ.get("KAM_VERIFY_ONLY", "")
            for name, (binary, launch) in EMULATORS.items():
                if only in name:
                    results += verify(name, binary, launch, program, folder)
    finally:
        # Asked to end, the server removes its lock and socket.
        server.terminate()
        server.wait()
        if not had_sockets and os.path.isdir(sockets) and not os.listdir(sockets):
            os.rmdir(sockets)
    lines = ["| Terminal | TERM | The main menu with the terminal's repeat and erase |", "|---|---|---|"]
    lines += [f"| {name} | {term} | {result} |" for name, term, result in results]
    lines += ["", f"Checked {time.strftime('%Y-%m-%d %H:%M')} under Xvfb; foot (Wayland only) and konsole "
              "are not run here."]
    body = "\n".join(lines)
    write_block(output, BEGIN, END, body)
    print(body)


if __name__ == "__main__":
    main()
