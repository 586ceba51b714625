#!/usr/bin/env python3
"""Measures convert and notice on a pseudo-terminal side by side with a peer that does the
same kind of job, dialog --menu, in the same run, and writes the table between its two
marker lines into OUTPUT_MD (bench/write_figures.py puts it into docs/performance.md).

    terminal_compare.py BUILD_DIR OUTPUT_MD [--no-peer REASON]

An update counts as finished when the program has written nothing for QUIET seconds; its
time is that of its last byte, so the quiet wait itself is not counted."""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))

from least_bytes import Terminal, least_bytes  # noqa: E402
from write_figures import write_block  # noqa: E402
from pty_session import ScreenSession, blank_snapshot, pyte  # noqa: E402

QUIET = 0.15
IDLE_SECONDS = 10
REPEATS = 7
# The least of this table: placement, renditions and glyphs (in the line-drawing set too).
PLAIN = "xterm-256color", ("repeats", "ech", "el", "ed")
BEGIN = "<!-- measured by bench/terminal_compare.py: begin -->"
END = "<!-- measured by bench/terminal_compare.py: end -->"

MENU_ITEMS = ["Temperatuur", "Dec/Hex/Bin", "Afstand", "Gewicht", "Oppervlakte", "Volume", "Snelheid", "Preposities"]
# The peer's long list: the units of "Afstand" over and over, ten to a page as the converter
# shows them.
DISTANCE_UNITS = ["Meter m", "Inch/Zoll in", "Hand", "Span", "Foot ft", "Yard yd", "Fathom fath", "Chain ch",
                  "Bolt", "Furlong fur", "Mile mi", "n Mile nm", "UK n Mile", "Cicero", "Duim", "AE,UA,AU",
                  "Lichtjaar ly", "Parsec pc"]


def dialog_menu(title, height, width, rows, items):
    argv = ["dialog", "--menu", title, str(height), str(width), str(rows)]
    for number, item in enumerate(items, 1):
        argv += [str(number), item]
    return argv


class Figures:
    def __init__(self):
        self.samples = {}

    def add(self, name, value):
        if value is None:
            raise RuntimeError(f"{name}: the program wrote nothing in time")
        self.samples.setdefault(name, []).append(value)

    def median(self, name):
        values = self.samples.get(name)
        return statistics.median(values) if values else None

    def count(self, name):
        return len(self.samples.get(name, []))

    def peak(self, name):
        values = self.samples.get(name)
        return max(values) if values else None


def expect(session, text, where):
    """Stops the run when the screen does not show what the measure is about."""
    if not session.screen:
        return
    shown = "\n".join(session.screen.display)
    if text not in shown:
        raise RuntimeError(f"{where}: expected {text!r} on the screen of {session.argv[0]}, saw:\n{shown}")


def first_paint(figures, prefix, session, within=5.0):
    burst, last = session.settle(QUIET, within)
    figures.add(prefix + ".start", None if last is None else last - session.started)
    figures.add(prefix + ".paint_bytes", len(burst))
    if session.screen:
        figures.add(prefix + ".paint_least", plain_least(blank_snapshot(), session.snapshot()))


def keyed(figures, prefix, session, key, first_within=3.0):
    burst, latency, before, after = session.press(key, QUIET, first_within)
    figures.add(prefix + ".latency", latency)
    figures.add(prefix + ".bytes", len(burst))
    if before is not None:
        figures.add(prefix + ".least", plain_least(before, after))
    return burst


def plain_least(before, after):
    name, left_out = PLAIN
    return least_bytes(before, after, Terminal.of(name, without=left_out))[0]


def step(session, key, first_within=3.0):
    """A key whose update is not measured, only waited for."""
    session.press(key, QUIET, first_within)


def idle_cpu(figures, sessions):
    """CPU share of one core and wake-ups per second while every session waits for a key,
    over the same seconds."""
    start = {name: (s.cpu_seconds(), s.wake_ups()) for name, s in sessions.items()}
    began = time.monotonic()
    # Each session's reader takes what the programs write meanwhile.
    time.sleep(IDLE_SECONDS)
    wall = time.monotonic() - began
    for name, s in sessions.items():
        cpu, wake_ups = start[name]
        figures.add(name + ".idle_cpu", (s.cpu_seconds() - cpu) / wall * 100)
        figures.add(name + ".wake_ups", (s.wake_ups() - wake_ups) / wall)


def memory(figures, prefix, session):
    figures.add(prefix + ".rss", session.peak_resident_kib())
    figures.add(prefix + ".private", session.private_kib())


def end_with_key(figures, prefix, session):
    memory(figures, prefix, session)
    session.send("x")
    session.end()


def measure_convert(figures, build, peer):
    program = [os.path.join(build, "convert")]
    # The main run: every measure on one converter, the peer's idle share in the same seconds.
    convert = ScreenSession(program)
    first_paint(figures, "convert", convert)
    expect(convert, "KAM Converteerder", "title screen")
    dialog = None
    if peer:
        # Started while the converter sleeps through its title, so neither start disturbs the other.
        dialog = ScreenSession(dialog_menu("Kies een categorie", 14, 32, 8, MENU_ITEMS))
        first_paint(figures, "dialog", dialog)
        expect(dialog, "Temperatuur", "dialog menu")
    convert.settle(QUIET, 5.0)  # the menu, after the title's pause
    expect(convert, "Preposities", "main menu")
    idle_cpu(figures, {"convert": convert, **({"dialog": dialog} if dialog else {})})
    if dialog:
        bar_moves(figures, "dialog.down", dialog)
        memory(figures, "dialog", dialog)
        keyed(figures, "dialog.esc", dialog, "esc")
        dialog.end()
    bar_moves(figures, "convert.down", convert)
    # To "Afstand", then one mile's worth of metres through both result pages, again and again.
    step(convert, "down")
    step(convert, "down")
    for _ in range(REPEATS):
        step(convert, "enter")
        step(convert, "enter")
        step(convert, "1")
        step(convert, "enter")
        expect(convert, "Meter", "first result page")
        keyed(figures, "convert.page", convert, "space")
        expect(convert, "Mile", "second result page")
        step(convert, "space")
    for _ in range(REPEATS):
        step(convert, "enter")
        keyed(figures, "convert.esc_list", convert, "esc")
    keyed(figures, "convert.esc", convert, "esc")
    end_with_key(figures, "convert", convert)
    # More starts and more Esc to the credits, each on a converter of its own.
    for _ in range(2):
        convert = ScreenSession(program)
        first_paint(figures, "convert", convert)
        convert.settle(QUIET, 5.0)
        keyed(figures, "convert.esc", convert, "esc")
        end_with_key(figures, "convert", convert)
    for _ in range(REPEATS - 3):
        convert = ScreenSession(program)
        first_paint(figures, "convert", convert)
        convert.terminate()


def bar_moves(figures, prefix, session):
    for _ in range(REPEATS):
        keyed(figures, prefix, session, "down")
        step(session, "up")


def measure_screen_reader(figures, build):
    """The bar move with KAM_SCREEN_READER=1, where the cursor goes onto the item the bar is on."""
    convert = ScreenSession([os.path.join(build, "convert")], env={"KAM_SCREEN_READER": "1"})
    convert.settle(QUIET, 5.0)  # the title
    convert.settle(QUIET, 5.0)  # the menu, after the title's pause
    expect(convert, "Preposities", "main menu for a screen reader")
    bar_moves(figures, "convert.down.reader", convert)
    convert.terminate()


def measure_colours(figures, build, term, depth, peer):
    """The bar move and a page again on a terminal of fewer colours, convert and the peer."""
    convert = ScreenSession([os.path.join(build, "convert")], term=term)
    convert.settle(QUIET, 5.0)  # the title
    convert.settle(QUIET, 5.0)  # the menu, after the title's pause
    expect(convert, "Preposities", f"main menu, {depth} colours")
    bar_moves(figures, f"convert.down.{depth}", convert)
    step(convert, "down")
    step(convert, "down")
    for _ in range(REPEATS):
        for key in ("enter", "enter", "1", "enter"):
            step(convert, key)
        keyed(figures, f"convert.page.{depth}", convert, "space")
        step(convert, "space")
    convert.terminate()
    if not peer:
        return
    menu = ScreenSession(dialog_menu("Kies een categorie", 14, 32, 8, MENU_ITEMS), term=term)
    menu.settle(QUIET, 5.0)
    bar_moves(figures, f"dialog.down.{depth}", menu)
    menu.terminate()
    pages = ScreenSession(dialog_menu("Afstand", 17, 40, 10, DISTANCE_UNITS * 6), term=term)
    pages.settle(QUIET, 5.0)
    step(pages, "pagedown")
    for _ in range(REPEATS):
        keyed(figures, f"dialog.page.{depth}", pages, "pagedown")
    pages.terminate()


def measure_notice(figures, build):
    demo = os.path.join(build, "demo")
    for _ in range(REPEATS):
        notice = ScreenSession([os.path.join(build, "notice")], demo)
        first_paint(figures, "notice", notice)
        # Ended during its pause, before it hands over to the main menu module.
        memory(figures, "notice", notice)
        notice.terminate()


def measure_dialog(figures):
    # A list long enough that every PageDown turns a whole page of ten; the first one only
    # takes the bar to the bottom row, so it is not counted.
    pages = ScreenSession(dialog_menu("Afstand", 17, 40, 10, DISTANCE_UNITS * 6))
    first_paint(figures, "dialog", pages)
    expect(pages, "Meter", "dialog first page")
    step(pages, "pagedown")
    for _ in range(REPEATS):
        keyed(figures, "dialog.page", pages, "pagedown")
    memory(figures, "dialog", pages)
    keyed(figures, "dialog.esc", pages, "esc")
    pages.end()
    for _ in range(REPEATS - 2):
        menu = ScreenSession(dialog_menu("Kies een categorie", 14, 32, 8, MENU_ITEMS))
        first_paint(figures, "dialog", menu)
        memory(figures, "dialog", menu)
        keyed(figures, "dialog.esc", menu, "esc")
        menu.end()


def ms(seconds):
    return None if seconds is None else seconds * 1000


def show(value, digits):
    return "—" if value is None else f"{value:,.{digits}f}"


def ratio(ours, theirs):
    if ours is None or theirs is None:
        return "—"
    if theirs == 0:
        return "∞" if ours > 0 else "1.00"
    return f"{ours / theirs:.2f}"


def with_least(bytes_, least):
    if bytes_ is None:
        return "—"
    if least is None:
        return f"{bytes_:,.0f}"
    return f"{bytes_:,.0f} (least {least:,.0f}, ×{bytes_ / least:.2f})"


def table(f, peer_note):
    m = f.median
    def bytes_row(name, measure):
        return (name, with_least(m(f"convert.{measure}.bytes"), m(f"convert.{measure}.least")), "",
                with_least(m(f"dialog.{measure}.bytes"), m(f"dialog.{measure}.least")),
                m(f"convert.{measure}.bytes"), m(f"dialog.{measure}.bytes"))

    rows = [
        ("Wake-ups per second while waiting for a key, 10 s (voluntary context switches; goal 0)",
         show(m("convert.wake_ups"), 1) + " (main menu)", "", show(m("dialog.wake_ups"), 1),
         m("convert.wake_ups"), m("dialog.wake_ups")),
        ("CPU while waiting for a key, 10 s (% of one core; goal 0.00)",
         show(m("convert.idle_cpu"), 3) + " (main menu)", "", show(m("dialog.idle_cpu"), 3),
         m("convert.idle_cpu"), m("dialog.idle_cpu")),
        bytes_row("Bytes for one bar move (Down in the menu), 256 colours", "down"),
        bytes_row("Bytes for one bar move, 16 colours (TERM=xterm-16color)", "down.16"),
        bytes_row("Bytes for one bar move, 8 colours (TERM=xterm)", "down.8"),
        bytes_row("Bytes for one bar move with KAM_SCREEN_READER=1 (the cursor onto the item), 256 colours",
                  "down.reader"),
        bytes_row("Bytes for one page (convert: Space to the 2nd result page; dialog: PageDown), 256 colours",
                  "page"),
        bytes_row("Bytes for one page, 16 colours", "page.16"),
        bytes_row("Bytes for one page, 8 colours", "page.8"),
        ("Bytes for the first full paint",
         with_least(m("convert.paint_bytes"), m("convert.paint_least")),
         with_least(m("notice.paint_bytes"), m("notice.paint_least")),
         with_least(m("dialog.paint_bytes"), m("dialog.paint_least")),
         m("convert.paint_bytes"), m("dialog.paint_bytes")),
        ("Start to first full paint (ms)",
         show(ms(m("convert.start")), 2) + " (title)", show(ms(m("notice.start")), 2),
         show(ms(m("dialog.start")), 2) + " (menu)", m("convert.start"), m("dialog.start")),
        ("Down to finished update (ms)", show(ms(m("convert.down.latency")), 3), "",
         show(ms(m("dialog.down.latency")), 3), m("convert.down.latency"), m("dialog.down.latency")),
        ("Page key to finished update (ms)", show(ms(m("convert.page.latency")), 3), "",
         show(ms(m("dialog.page.latency")), 3), m("convert.page.latency"), m("dialog.page.latency")),
        ("Esc in the menu to the screen that follows (ms; convert: the credits, dialog: its end)",
         show(ms(m("convert.esc.latency")), 2), "", show(ms(m("dialog.esc.latency")), 2),
         m("convert.esc.latency"), m("dialog.esc.latency")),
        ("Esc in a unit list back to the main menu (ms)", show(ms(m("convert.esc_list.latency")), 2), "",
         "", None, None),
        ("Peak resident memory (KiB)", show(f.peak("convert.rss"), 0), show(f.peak("notice.rss"), 0),
         show(f.peak("dialog.rss"), 0), f.peak("convert.rss"), f.peak("dialog.rss")),
        ("Private memory at that point, not shared with other processes (KiB)",
         show(f.peak("convert.private"), 0), show(f.peak("notice.private"), 0),
         show(f.peak("dialog.private"), 0), f.peak("convert.private"), f.peak("dialog.private")),
    ]
    lines = [
        "| Measure | convert | notice | dialog --menu | convert ÷ dialog |",
        "|---|---|---|---|---|",
    ]
    for name, ours, notice, theirs, ours_value, theirs_value in rows:
        lines.append(f"| {name} | {ours} | {notice or '—'} | {theirs or '—'} | {ratio(ours_value, theirs_value)} |")
    counts = ", ".join(f"{name} {f.count(name)}" for name in
                       ("convert.start", "notice.start", "dialog.start", "convert.down.latency",
                        "convert.page.latency", "convert.esc.latency", "dialog.esc.latency"))
    notes = [
        "",
        f"Measured {time.strftime('%Y-%m-%d %H:%M')} on {os.cpu_count()} cores "
        f"({os.uname().release}), dialog {peer_note}.",
        f"Times and bytes are medians ({counts} samples); memory is the highest peak of all runs.",
    ]
    if not pyte:
        notes.append("The least-bytes figures need pyte (Debian package python3-pyte); it is missing.")
    return "\n".join(lines + notes)


def write(path, body):
    write_block(path, BEGIN, END, body)


def main():
    if len(sys.argv) not in (3, 5) or (len(sys.argv) == 5 and sys.argv[3] != "--no-peer"):
        sys.exit(__doc__)
    build, output = os.path.abspath(sys.argv[1]), sys.argv[2]
    peer = len(sys.argv) == 3
    # A file written just now (a fresh build) counts as the program's own dirty memory in
    # smaps until it is written back.
    os.sync()
    figures = Figures()
    measure_notice(figures, build)
    measure_convert(figures, build, peer)
    measure_colours(figures, build, "xterm-16color", 16, peer)
    measure_colours(figures, build, "xterm", 8, peer)
    measure_screen_reader(figures, build)
    if peer:
        measure_dialog(figures)
        note = os.popen("dialog --version").read().strip().replace("Version: ", "")
    else:
        note = f"rows skipped: {sys.argv[4]}"
    body = table(figures, note)
    write(output, body)
    print(body)


if __name__ == "__main__":
    main()
