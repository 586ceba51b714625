#!/usr/bin/env python3
"""The converter's screens against the least a terminal with its own repeat and erase needs,
side by side with dialog --menu and whiptail --menu (the same eight items) in the same run,
and the time to a complete screen on a slow line: a pseudo-terminal whose reader takes 960
or 5,600 bytes a second (9600 and 56,000 baud, ten bits a byte). Writes its table between
its two marker lines.

    terminal_lines.py BUILD_DIR OUTPUT_MD

Goals: every full paint at most 1.15 x the least with repeat and erase, seven typed-ahead
Downs at most 1.15 x 182 bytes, and on both slow lines the title complete before
whiptail's menu is."""

import os
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))

from least_bytes import least_bytes  # noqa: E402
from pty_session import ScreenSession, pyte  # noqa: E402
from terminal_compare import MENU_ITEMS, blank_screen, dialog_menu, expect  # noqa: E402
from write_figures import write_block  # noqa: E402

QUIET = 0.15
REPEATS = int(os.environ.get("KAM_BENCH_REPEATS", "5"))
BEGIN = "<!-- measured by bench/terminal_lines.py: begin -->"
END = "<!-- measured by bench/terminal_lines.py: end -->"
DOWN = b"\x1b[B"
GOAL_PAINT = 1.15
GOAL_DOWNS = 1.15 * 182


def whiptail_menu():
    argv = ["whiptail", "--menu", "Kies een categorie", "16", "40", "8"]
    for number, item in enumerate(MENU_ITEMS, 1):
        argv += [str(number), item]
    return argv


class Samples(dict):
    def add(self, name, value):
        if value is not None:
            self.setdefault(name, []).append(value)

    def median(self, name):
        return statistics.median(self[name]) if name in self else None


def burst(samples, name, session, before, quiet=QUIET, within=5.0):
    """The next burst of output: its bytes, and the least with repeat and erase from before."""
    out, _ = session.settle(quiet, within)
    samples.add(name + ".bytes", len(out))
    after = session.snapshot()
    if before is not None and after is not None:
        samples.add(name + ".least", least_bytes(before, after, fewer=True)[0])
    return after


def seven_downs(samples, name, session):
    session.send(DOWN * 7)
    out, _ = session.settle(QUIET, 3.0)
    samples.add(name + ".downs", len(out))
    session.send(b"\x1b[A" * 7)
    session.settle(QUIET, 3.0)


def measure_convert(samples, build):
    program = [os.path.join(build, "convert")]
    for _ in range(REPEATS):
        convert = ScreenSession(program)
        title = burst(samples, "convert.title", convert, blank_screen())
        expect(convert, "KAM Converteerder", "title screen")
        burst(samples, "convert.menu", convert, title)
        expect(convert, "Preposities", "main menu")
        seven_downs(samples, "convert", convert)
        # "Afstand", unit "Meter", one: the first result page.
        for key in ("down", "down", "enter", "enter", "1"):
            convert.press(key, QUIET)
        before = convert.snapshot()
        convert.send("enter")
        burst(samples, "convert.result", convert, before)
        expect(convert, "Meter", "a result page")
        convert.terminate()
        convert = ScreenSession(program)
        convert.settle(QUIET, 5.0)  # the title
        convert.settle(QUIET, 5.0)  # the menu, after the title's pause
        menu = convert.snapshot()
        convert.send("esc")
        burst(samples, "convert.credits", convert, menu)
        expect(convert, "Programmeur", "the credits")
        convert.terminate()


def measure_peers(samples):
    for name, argv in (("dialog", dialog_menu("Kies een categorie", 14, 32, 8, MENU_ITEMS)),
                       ("whiptail", whiptail_menu())):
        if not shutil.which(argv[0]):
            continue
        for _ in range(REPEATS):
            peer = ScreenSession(argv)
            burst(samples, name + ".menu", peer, blank_screen())
            expect(peer, "Temperatuur", name + " menu")
            seven_downs(samples, name, peer)
            peer.terminate()


def complete(session, quiet, within):
    """When the next burst has all been read, from the session's start."""
    _, last = session.settle(quiet, within)
    return None if last is None else last - session.started


def measure_slow_lines(samples, build):
    for baud in (9600, 56000):
        rate = baud // 10
        quiet = 0.5  # longer than any gap the line itself makes, shorter than the title's pause
        convert = ScreenSession([os.path.join(build, "convert")], bytes_per_second=rate)
        samples.add(f"convert.{baud}.title", complete(convert, quiet, 30))
        samples.add(f"convert.{baud}.menu", complete(convert, quiet, 30))
        convert.terminate()
        for name, argv in (("dialog", dialog_menu("Kies een categorie", 14, 32, 8, MENU_ITEMS)),
                           ("whiptail", whiptail_menu())):
            if shutil.which(argv[0]):
                peer = ScreenSession(argv, bytes_per_second=rate)
                samples.add(f"{name}.{baud}.menu", complete(peer, quiet, 30))
                peer.terminate()


def figure(value, digits=0):
    return "—" if value is None else f"{value:,.{digits}f}"


def against(value, least):
    if value is None:
        return "—"
    if not least:
        return figure(value)
    return f"{value:,.0f} (least {least:,.0f}, ×{value / least:.2f})"


def table(s):
    m = s.median
    rows = [
        ("First full paint (convert: the title; the peers: their menu), bytes",
         against(m("convert.title.bytes"), m("convert.title.least")),
         against(m("dialog.menu.bytes"), m("dialog.menu.least")),
         against(m("whiptail.menu.bytes"), m("whiptail.menu.least"))),
        ("Title to main menu, bytes", against(m("convert.menu.bytes"), m("convert.menu.least")), "—", "—"),
        ("Credits after Esc in the menu, bytes", against(m("convert.credits.bytes"), m("convert.credits.least")),
         "—", "—"),
        ("A result page (Afstand, Meter, 1), bytes", against(m("convert.result.bytes"), m("convert.result.least")),
         "—", "—"),
        (f"Seven Downs typed at once, bytes (goal {GOAL_DOWNS:.0f})", figure(m("convert.downs")),
         figure(m("dialog.downs")), figure(m("whiptail.downs"))),
    ]
    for baud in (9600, 56000):
        rows.append((f"{baud:,} baud: title complete / menu complete (s from the start)",
                     f"{figure(m(f'convert.{baud}.title'), 2)} / {figure(m(f'convert.{baud}.menu'), 2)}",
                     "menu " + figure(m(f"dialog.{baud}.menu"), 2), "menu " + figure(m(f"whiptail.{baud}.menu"), 2)))
    lines = ["| Measure | convert | dialog --menu | whiptail --menu |", "|---|---|---|---|"]
    lines += [f"| {name} | {ours} | {dialog} | {whiptail} |" for name, ours, dialog, whiptail in rows]
    paints = [m(f"convert.{screen}.bytes") / m(f"convert.{screen}.least")
              for screen in ("title", "menu", "credits", "result")
              if m(f"convert.{screen}.bytes") and m(f"convert.{screen}.least")]
    met = []
    if paints:
        met.append(f"full paints at most ×{max(paints):.2f} the least (goal ×{GOAL_PAINT:.2f})")
    if m("convert.downs") is not None:
        met.append(f"seven Downs {m('convert.downs'):,.0f} bytes (goal {GOAL_DOWNS:.0f})")
    for baud in (9600, 56000):
        ours, theirs = m(f"convert.{baud}.title"), m(f"whiptail.{baud}.menu")
        if ours is not None and theirs is not None:
            met.append(f"at {baud:,} baud the title {'before' if ours < theirs else 'after'} whiptail's menu")
    notes = [
        "",
        f"Measured {time.strftime('%Y-%m-%d %H:%M')}, TERM=xterm-256color on an 80 x 25 pseudo-terminal whose "
        "model answers the cursor position requests and repeats glyphs; medians of "
        f"{REPEATS} runs (one run each on the slow lines). " + "; ".join(met) + ".",
    ]
    if not pyte:
        notes.append("The least-bytes figures need pyte (Debian package python3-pyte); it is missing.")
    return "\n".join(lines + notes)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, output = os.path.abspath(sys.argv[1]), sys.argv[2]
    samples = Samples()
    measure_convert(samples, build)
    measure_peers(samples)
    measure_slow_lines(samples, build)
    body = table(samples)
    write_block(output, BEGIN, END, body)
    print(body)


if __name__ == "__main__":
    main()
