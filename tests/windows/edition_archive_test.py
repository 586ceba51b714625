#!/usr/bin/env python3
"""kam-windows.zip as a Windows user unpacks it: one folder kam/ with both programs beside
K2.ASC and MAIN.CHN, so that the notice started by a double-click in its folder finds them; a
README.txt that says how to start both, and the copyright text, each with CRLF line ends.
    edition_archive_test.py KAM-WINDOWS.ZIP COPYRIGHT"""
import sys
import zipfile

archive, copyright_path = sys.argv[1:3]
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


with zipfile.ZipFile(archive) as zipped:
    files = {name: zipped.read(name) for name in zipped.namelist() if not name.endswith("/")}
wanted = {"kam/" + name for name in ("convert.exe", "notice.exe", "K2.ASC", "MAIN.CHN", "README.txt", "COPYRIGHT.txt")}
check(set(files) == wanted, f"the archive holds {sorted(wanted)}: {sorted(files)}")

for name in ("kam/README.txt", "kam/COPYRIGHT.txt"):
    text = files.get(name, b"")
    lone = text.replace(b"\r\n", b"").count(b"\n") + text.replace(b"\r\n", b"").count(b"\r")
    check(text.endswith(b"\r\n") and lone == 0, f"{name}: every line ends with CRLF")

with open(copyright_path, "rb") as source:
    check(files.get("kam/COPYRIGHT.txt") == source.read().replace(b"\n", b"\r\n"), "COPYRIGHT.txt is packaging/copyright")
readme = files.get("kam/README.txt", b"").decode("utf-8", "replace")
long = [line for line in readme.split("\r\n") if len(line) > 79]
check(not long, f"README.txt: no line wider than 79 columns {long}")
for words in ("convert.exe", "notice.exe", "Double-click", "K2.ASC", "MAIN.CHN", "COPYRIGHT.txt"):
    check(words in readme, f"README.txt speaks of {words}")

sys.exit(1 if failures else 0)
