#!/usr/bin/env python3
"""The console's folders are layers: a folder includes only itself and the folders below
it, in the order console/CMakeLists.txt adds them, and nothing but a backend includes a
backend. Prints what includes what, and every include that goes the wrong way."""
import pathlib
import re
import sys

console = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "console")
layers = re.findall(r"^add_subdirectory\((\w+)\)", (console / "CMakeLists.txt").read_text(), re.M)
rank = {layer: index for index, layer in enumerate(layers)}
include = re.compile(r'^\s*#\s*include\s+"console/([^"]+)"', re.M)

def folder_of(parts):
    return "/".join(parts[:2]) if parts[0] == "backends" else parts[0]

graph = {}
wrong = []
for path in sorted(console.rglob("*")):
    if path.suffix not in (".hpp", ".cpp") or len(path.relative_to(console).parts) < 2:
        continue
    source = folder_of(path.relative_to(console).parts)
    for included in include.findall(path.read_text()):
        graph.setdefault(source, set()).add(folder_of(pathlib.PurePosixPath(included).parts))

for source, targets in sorted(graph.items()):
    print(f"{source} -> {', '.join(sorted(targets - {source})) or '(nothing)'}")
    for target in targets - {source}:
        if source.startswith("backends/"):
            # A backend stands on every layer, and on no other backend.
            if target.startswith("backends/"):
                wrong.append(f"{source} includes another backend, {target}")
        elif target not in rank:
            wrong.append(f"{source} includes {target}, which is no layer below it")
        elif source not in rank:
            wrong.append(f"{source} is not a layer named in console/CMakeLists.txt")
        elif rank[target] > rank[source]:
            wrong.append(f"{source} includes {target}, a layer above it")

for line in wrong:
    print("wrong:", line)
sys.exit(1 if wrong else 0)
