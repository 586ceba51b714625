#!/usr/bin/env python3
"""What the chain's keeper costs while a module floods standard error: the notice chained to
a module that writes 1 MiB blocks there for a few seconds, and the keeper's processor time
over those seconds (the scheduler's count) with the rate the module wrote at; beside it the
same module without a keeper, its standard error a pipe that cat reads. Writes its table
between its two marker lines.

    keeper_pass_on.py BUILD_DIR OUTPUT_MD

Goal: the keeper under a quarter of a core."""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))

from pty_session import PtySession, cpu_seconds_of  # noqa: E402
from write_figures import write_block  # noqa: E402

REPEATS = int(os.environ.get("KAM_BENCH_REPEATS", "5"))
FLOOD_SECONDS = 3
GOAL = 25.0
BEGIN = "<!-- measured by bench/keeper_pass_on.py: begin -->"
END = "<!-- measured by bench/keeper_pass_on.py: end -->"
FLOOD = {"KAM_FOREIGN_MODULE": "torrent", "KAM_FLOOD_SECONDS": str(FLOOD_SECONDS)}
DONE = re.compile(rb"FLOOD DONE (\d+)")


def through_keeper(build, work):
    """(GB/s the module wrote, % of a core the keeper took) for one run of the notice."""
    folder = tempfile.mkdtemp(dir=work)
    shutil.copy(os.path.join(build, "demo", "K2.ASC"), folder)
    shutil.copy(os.path.join(build, "tests", "acceptance", "FOREIGN.CHN"), os.path.join(folder, "MAIN.CHN"))
    session = PtySession([os.path.join(build, "notice")], folder, env=FLOOD)
    try:
        if not session.wait_for(b"FLOOD START", 20):
            sys.exit("keeper_pass_on.py: the module never began its flood")
        started, used = time.monotonic(), session.cpu_seconds()
        if not session.wait_for(b"FLOOD DONE", FLOOD_SECONDS + 10):
            sys.exit("keeper_pass_on.py: the module never ended its flood")
        took, used = time.monotonic() - started, session.cpu_seconds() - used
        session.wait_for(b"\r\n", 1)
        written = int(DONE.search(bytes(session.output)).group(1))
        return written / took / 1e9, 100 * used / took
    finally:
        session.end(5)


def through_cat(build):
    """The same for the module alone, its standard error a pipe that cat reads."""
    reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    module = subprocess.Popen([os.path.join(build, "foreign_module")], env=dict(os.environ, **FLOOD),
                              stdout=subprocess.PIPE, stderr=reader.stdin)
    reader.stdin.close()
    if module.stdout.readline() != b"FLOOD START\r\n":
        sys.exit("keeper_pass_on.py: the module alone never began its flood")
    started, used = time.monotonic(), cpu_seconds_of(reader.pid)
    done = module.stdout.readline()
    took, used = time.monotonic() - started, cpu_seconds_of(reader.pid) - used
    module.wait()
    reader.wait()
    return int(DONE.search(done).group(1)) / took / 1e9, 100 * used / took


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, output = os.path.abspath(sys.argv[1]), sys.argv[2]
    # The flooding module is the endings suite's, built with the tests.
    if not os.path.exists(os.path.join(build, "foreign_module")):
        print("skipped: no module to flood with in %s (it is built with the tests)" % build)
        return
    work = tempfile.mkdtemp(prefix="keeper-bench-")
    try:
        keeper = [through_keeper(build, work) for _ in range(REPEATS)]
        cat = [through_cat(build) for _ in range(REPEATS)]
    finally:
        shutil.rmtree(work)
    rate, share = (statistics.median(run[i] for run in keeper) for i in (0, 1))
    cat_rate, cat_share = (statistics.median(run[i] for run in cat) for i in (0, 1))
    body = "\n".join([
        "| Measure | the notice's keeper | cat, for comparison |",
        "|---|---|---|",
        f"| Rate the module writes 1 MiB blocks at on standard error (GB/s) | {rate:.2f} | {cat_rate:.2f} |",
        f"| Processor time of the reader meanwhile (% of one core; goal under {GOAL:.0f}) | {share:.1f} | {cat_share:.1f} |",
        "",
        f"Measured {time.strftime('%Y-%m-%d %H:%M')} on {os.cpu_count()} cores ({os.uname().release}); "
        f"a flood of {FLOOD_SECONDS} s, medians of {REPEATS} runs. The keeper takes {share:.1f} % of a core "
        f"(goal under {GOAL:.0f} %).",
    ])
    write_block(output, BEGIN, END, body)
    print(body)


if __name__ == "__main__":
    main()
