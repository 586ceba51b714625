#!/usr/bin/env python3
"""The converter's screen changes against the least bytes each terminal needs
(bench/least_bytes.py), on xterm-256color, TERM=linux and tmux-256color as inside tmux,
side by side with dialog --menu and whiptail --menu (the same eight items) in the same run,
and the time to a complete screen on a slow line: a pseudo-terminal whose reader takes 240,
960 or 5,600 bytes a second (2400, 9600 and 56,000 baud, ten bits a byte). Writes its table between
its two marker lines.

    terminal_lines.py BUILD_DIR OUTPUT_MD

Goals: every screen change at most 1.15 x its least, at 9600 and 56,000 baud the title
complete before whiptail's menu is, and at 2400 baud within its own pause of three seconds
(the menu then comes in a burst of its own, not queued behind it)."""

import os
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))

from least_bytes import Terminal, least_bytes  # noqa: E402
from pty_session import ScreenSession, blank_snapshot, pyte  # noqa: E402
from terminal_compare import DISTANCE_UNITS, MENU_ITEMS, dialog_menu, expect  # noqa: E402
from write_figures import write_block  # noqa: E402

QUIET = 0.15
REPEATS = int(os.environ.get("KAM_BENCH_REPEATS", "5"))
BEGIN = "<!-- measured by bench/terminal_lines.py: begin -->"
END = "<!-- measured by bench/terminal_lines.py: end -->"
GOAL = 1.15
# Where the programs run: a name for the table, the entry, and whether as inside tmux, whose
# screen the model then is: it repeats only ASCII (and the program sees TMUX set).
TERMINALS = (("xterm-256color", "xterm-256color", False), ("TERM=linux", "linux", False),
             ("inside tmux", "tmux-256color", True))
CHANGES = (("title", "first full paint (the title; the peers: their menu)"), ("menu", "title to menu"),
           ("result", "result page (Afstand, Meter, 1; the peers: PageDown in a long list)"),
           ("credits", "credits after Esc"), ("downs", "seven Downs typed at once"))


def whiptail_menu(title="Kies een categorie", height=16, width=40, rows=8, items=MENU_ITEMS):
    argv = ["whiptail", "--menu", title, str(height), str(width), str(rows)]
    for number, item in enumerate(items, 1):
        argv += [str(number), item]
    return argv


def peers():
    """The peers' menus: (name, the eight items, a long list to page through)."""
    found = []
    if shutil.which("dialog"):
        found.append(("dialog", dialog_menu("Kies een categorie", 14, 32, 8, MENU_ITEMS),
                      dialog_menu("Afstand", 17, 40, 10, DISTANCE_UNITS * 6)))
    if shutil.which("whiptail"):
        found.append(("whiptail", whiptail_menu(), whiptail_menu("Afstand", 17, 40, 10, DISTANCE_UNITS * 6)))
    return found


class Samples(dict):
    def __init__(self):
        super().__init__()
        # Screens whose least is worked out after the runs, which it would hold up.
        self.pending = []

    def add(self, name, value):
        if value is not None:
            self.setdefault(name, []).append(value)

    def work_out(self):
        for name, before, after, where in self.pending:
            self.add(name, least_bytes(before, after, terminal_of(where))[0])
        self.pending.clear()

    def median(self, name):
        return statistics.median(self[name]) if name in self else None


def tmux_version():
    """The installed tmux's version, as it tells its programs ("3.3a")."""
    return (os.popen("tmux -V 2>/dev/null").read().split() or ["tmux", "3.3a"])[-1]


def start(argv, where, **options):
    _, term, tmux = where
    # What tmux 3.2 and later sets in its panes.
    env = {"TMUX": "/tmp/kam-bench-tmux-%d,1,0" % os.getpid(), "TERM_PROGRAM": "tmux",
           "TERM_PROGRAM_VERSION": tmux_version()} if tmux else None
    return ScreenSession(argv, term=term, env=env, repeats="ascii" if tmux else "all", **options)


def terminal_of(where):
    _, term, tmux = where
    return Terminal.of(term, tmux)


def burst(samples, name, session, before, where, quiet=QUIET, within=5.0):
    """The next burst of output: its bytes, and the least from before on the terminal."""
    out, _ = session.settle(quiet, within)
    samples.add(name + ".bytes", len(out))
    after = session.snapshot()
    if before is not None and after is not None:
        samples.pending.append((name + ".least", before, after, where))
    return after


def keys(samples, name, session, data, where):
    before = session.snapshot()
    session.send(data)
    return burst(samples, name, session, before, where, within=3.0)


def measure_convert(samples, build, where):
    program = [os.path.join(build, "convert")]
    prefix = where[0] + ".convert."
    for _ in range(REPEATS):
        convert = start(program, where)
        title = burst(samples, prefix + "title", convert, blank_snapshot(), where)
        expect(convert, "KAM Converteerder", "title screen")
        burst(samples, prefix + "menu", convert, title, where)
        expect(convert, "Preposities", "main menu")
        keys(samples, prefix + "downs", convert, convert.key_bytes("down") * 7, where)
        convert.send(convert.key_bytes("up") * 7)
        convert.settle(QUIET, 3.0)
        # "Afstand", unit "Meter", one: the first result page.
        for key in ("down", "down", "enter", "enter", "1"):
            convert.press(key, QUIET)
        keys(samples, prefix + "result", convert, convert.key_bytes("enter"), where)
        expect(convert, "Meter", "a result page")
        convert.terminate()
        convert = start(program, where)
        convert.settle(QUIET, 5.0)  # the title
        convert.settle(QUIET, 5.0)  # the menu, after the title's pause
        keys(samples, prefix + "credits", convert, convert.key_bytes("esc"), where)
        expect(convert, "Programmeur", "the credits")
        convert.terminate()


def measure_peers(samples, where):
    for name, menu, long_list in peers():
        prefix = f"{where[0]}.{name}."
        for _ in range(REPEATS):
            peer = start(menu, where)
            burst(samples, prefix + "title", peer, blank_snapshot(), where)
            expect(peer, "Temperatuur", name + " menu")
            # In the cursor-key mode the peer asked for: a plain ESC [ B would be Esc to it.
            keys(samples, prefix + "downs", peer, peer.key_bytes("down") * 7, where)
            peer.terminate()
            pages = start(long_list, where)
            pages.settle(QUIET, 5.0)
            # The first PageDown only takes the bar to the bottom row.
            pages.press("pagedown", QUIET)
            keys(samples, prefix + "result", pages, pages.key_bytes("pagedown"), where)
            pages.terminate()


def complete(session, quiet, within):
    """When the next burst has all been read, from the session's start."""
    _, last = session.settle(quiet, within)
    return None if last is None else last - session.started


SLOW_LINES = (2400, 9600, 56000)


def measure_slow_lines(samples, build):
    for baud in SLOW_LINES:
        rate = baud // 10
        quiet = 0.5  # longer than any gap the line itself makes, shorter than the title's pause
        convert = ScreenSession([os.path.join(build, "convert")], bytes_per_second=rate)
        title = complete(convert, quiet, 30)
        samples.add(f"convert.{baud}.title", title)
        # The menu comes in a burst of its own only where the title was whole within its pause.
        samples.add(f"convert.{baud}.menu", complete(convert, quiet, 30) if title and title < 20 else None)
        convert.terminate()
        for name, argv in (("dialog", dialog_menu("Kies een categorie", 14, 32, 8, MENU_ITEMS)),
                           ("whiptail", whiptail_menu())):
            if shutil.which(argv[0]):
                peer = ScreenSession(argv, bytes_per_second=rate)
                samples.add(f"{name}.{baud}.menu", complete(peer, quiet, 30))
                peer.terminate()


def figure(value, digits=0):
    return "—" if value is None else f"{value:,.{digits}f}"


def ratio(samples, name):
    ours, least = samples.median(name + ".bytes"), samples.median(name + ".least")
    return None if ours is None or not least else ours / least


def table(s):
    m = s.median
    lines = ["| Terminal | Screen change | convert, bytes | least | ratio | dialog: ratio to its least "
             "| whiptail: ratio to its least |", "|---|---|---|---|---|---|---|"]
    worst = []
    for where in TERMINALS:
        for change, label in CHANGES:
            name = f"{where[0]}.convert.{change}"
            mine = ratio(s, name)
            if mine is not None:
                worst.append(mine)
            theirs = []
            for peer in ("dialog", "whiptail"):
                value = ratio(s, f"{where[0]}.{peer}.{change}")
                theirs.append("—" if value is None else
                              f"{value:.2f} ({m(f'{where[0]}.{peer}.{change}.bytes'):,.0f} / "
                              f"{m(f'{where[0]}.{peer}.{change}.least'):,.0f})")
            lines.append(f"| {where[0]} | {label} | {figure(m(name + '.bytes'))} | {figure(m(name + '.least'))} | "
                         f"{'—' if mine is None else f'{mine:.2f}'} | {theirs[0]} | {theirs[1]} |")
    lines += ["", "| Slow line | convert: title complete / menu complete (s from the start) | dialog --menu: menu "
              "complete | whiptail --menu: menu complete |", "|---|---|---|---|"]
    met = []
    if worst:
        met.append(f"every change at most ×{max(worst):.2f} its least (goal ×{GOAL:.2f})")
    for baud in SLOW_LINES:
        lines.append(f"| {baud:,} baud | {figure(m(f'convert.{baud}.title'), 2)} / "
                     f"{figure(m(f'convert.{baud}.menu'), 2)} | {figure(m(f'dialog.{baud}.menu'), 2)} | "
                     f"{figure(m(f'whiptail.{baud}.menu'), 2)} |")
        ours, theirs = m(f"convert.{baud}.title"), m(f"whiptail.{baud}.menu")
        if ours is not None and theirs is not None:
            met.append(f"at {baud:,} baud the title {'before' if ours < theirs else 'after'} whiptail's menu")
        if m(f"convert.{baud}.menu") is not None and baud == SLOW_LINES[0]:
            met.append(f"at {baud:,} baud the title whole within its pause, the menu in a burst of its own")
    tmux = os.popen("tmux -V 2>/dev/null").read().strip() or "tmux"
    notes = [
        "",
        f"Measured {time.strftime('%Y-%m-%d %H:%M')} on an 80 x 25 pseudo-terminal whose model answers the "
        "cursor position requests and repeats glyphs as the terminal does (inside tmux: ASCII only, with "
        f"TMUX and TERM_PROGRAM_VERSION set, as {tmux} does); bytes are medians of {REPEATS} runs (one run each on the slow lines), "
        "the least is worked out and replayed for each. " + "; ".join(met) + ".",
    ]
    if not pyte:
        notes.append("The least-bytes figures need pyte (Debian package python3-pyte); it is missing.")
    return "\n".join(lines + notes)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, output = os.path.abspath(sys.argv[1]), sys.argv[2]
    samples = Samples()
    for where in TERMINALS:
        measure_convert(samples, build, where)
        measure_peers(samples, where)
    measure_slow_lines(samples, build)
    samples.work_out()
    body = table(samples)
    write_block(output, BEGIN, END, body)
    print(body)


if __name__ == "__main__":
    main()
