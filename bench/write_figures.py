#!/usr/bin/env python3
"""Writes the figures of the last make bench into the performance document: each results
file holds one block, from its begin marker line to its end marker line, and replaces the
block between the same two lines in the document (the text around them is kept).

    write_figures.py RESULTS_DIR DOCUMENT_MD"""

import glob
import os
import sys


def write_block(path, begin, end, body):
    """A results file: the body between its begin and end marker lines."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as out:
        out.write(f"{begin}\n{body}\n{end}\n")


def replace_block(text, block, where):
    lines = block.strip("\n").split("\n")
    begin, end = lines[0], lines[-1]
    at = text.find(begin)
    until = text.find(end, at)
    if at < 0 or until < 0:
        sys.exit(f"write_figures.py: the document has no markers {begin!r} ... {end!r} for {where}")
    return text[:at] + "\n".join(lines) + text[until + len(end):]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    results, document = sys.argv[1:]
    files = sorted(glob.glob(os.path.join(results, "*.md")))
    if not files:
        sys.exit(f"write_figures.py: no figures in {results}: run make bench first")
    with open(document) as existing:
        text = existing.read()
    for path in files:
        with open(path) as figures:
            text = replace_block(text, figures.read(), path)
    with open(document, "w") as out:
        out.write(text)
    print(f"{document}: figures from {', '.join(os.path.basename(path) for path in files)}")


if __name__ == "__main__":
    main()
