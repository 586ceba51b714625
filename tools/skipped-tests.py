#!/usr/bin/env python3
"""Lists what the last CTest run in a build folder skipped, and why, from its log: the tests
CTest counts as skipped and the cases skipped inside a test that passed. A reason is a line
a test prints that starts with "SKIP:" or "skip ", or GoogleTest's message of a skip.

    skipped-tests.py BUILD_FOLDER"""

import os
import re
import sys

START = re.compile(r"^\d+/\d+ Testing: (.*)$")
SKIP_LINE = re.compile(r"^(?:SKIP:|skip )\s*(.*)$")
GTEST_SKIP = re.compile(r"^.*:\d+: Skipped$")
GTEST_SKIPPED = "[  SKIPPED ]"


def skips(log):
    """(test, [reasons]) for each test of the log that skipped something."""
    found = []
    name, reasons, message, skipped = None, [], None, False
    for line in log:
        line = line.rstrip("\n")
        started = START.match(line)
        if started:
            name, reasons, message, skipped = started.group(1), [], None, False
            continue
        if name is None:
            continue
        if message is not None:
            if line.startswith(GTEST_SKIPPED):
                reasons.append(" ".join(message) or "no reason given")
                message = None
            else:
                message.append(line.strip())
        elif GTEST_SKIP.match(line):
            message = []
        elif SKIP_LINE.match(line):
            reasons.append(SKIP_LINE.match(line).group(1))
        elif line.startswith("Test Pass Reason:") or line.startswith("Test Skipped"):
            skipped = True
        elif line == '"%s" end time' % name or line.startswith('"%s" end time:' % name):
            if reasons or skipped:
                found.append((name, reasons or ["no reason given"]))
            name = None
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = os.path.join(sys.argv[1], "Testing", "Temporary", "LastTest.log")
    if not os.path.exists(path):
        return
    with open(path, errors="replace") as log:
        found = skips(log)
    if not found:
        return
    print("Skipped in %s, and why:" % sys.argv[1])
    for name, reasons in found:
        for reason in dict.fromkeys(reasons):
            print("  %s: %s" % (name, reason))


if __name__ == "__main__":
    main()
