#!/usr/bin/env python3
"""The console's folders are layers: a folder includes only itself and the folders below
it, in the order console/CMakeLists.txt adds them, and nothing but a backend includes a
backend. A backend's own folders are layers too, in the order its CMakeLists.txt adds them:
each includes only the backend's folders below it, never the backend's top, which stands
above them all. The backend core stands below every backend and includes none. Prints what
includes what, and every include that goes the wrong way."""
import pathlib
import re
import sys

console = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "console")
added = re.compile(r"^add_subdirectory\(([\w/]+)\)", re.M)

def layers_in(folder):
    listing = folder / "CMakeLists.txt"
    return added.findall(listing.read_text()) if listing.exists() else []

layers = layers_in(console)
rank = {layer: index for index, layer in enumerate(layers)}
core = "backends/core"
include = re.compile(r'^\s*#\s*include\s+"console/([^"]+)"', re.M)

# Each backend's own layers, by name.
backend_rank = {}
for backend in sorted((console / "backends").iterdir()):
    if backend.is_dir():
        backend_rank[f"backends/{backend.name}"] = {l: i for i, l in enumerate(layers_in(backend))}

def folder_of(parts):
    if parts[0] != "backends":
        return parts[0]
    backend = "/".join(parts[:2])
    # A file in a backend's own folder belongs to that folder; one at its top, to the backend.
    return f"{backend}/{parts[2]}" if len(parts) > 3 else backend

def backend_of(folder):
    return "/".join(folder.split("/")[:2])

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
    if source.startswith("backends/") and source != backend_of(source):
        own = backend_rank.get(backend_of(source), {})
        if source.split("/")[2] not in own:
            wrong.append(f"{source} is not a layer named in {backend_of(source)}/CMakeLists.txt")
    for target in targets - {source}:
        if source.startswith("backends/"):
            backend = backend_of(source)
            if not target.startswith("backends/"):
                continue  # a backend stands on every layer of the console
            if target == core and backend != core:
                continue  # and on the backend core
            if backend_of(target) != backend:
                wrong.append(f"{source} includes another backend, {target}")
            elif source == backend:
                continue  # the backend's top stands on all of its folders
            elif target == backend:
                wrong.append(f"{source} includes the top of its backend, which stands above it")
            else:
                own = backend_rank[backend]
                low, high = target.split("/")[2], source.split("/")[2]
                if low not in own:
                    wrong.append(f"{source} includes {target}, which is no layer of {backend}")
                elif high in own and own[low] > own[high]:
                    wrong.append(f"{source} includes {target}, a layer above it")
        elif target not in rank:
            wrong.append(f"{source} includes {target}, which is no layer below it")
        elif source not in rank:
            wrong.append(f"{source} is not a layer named in console/CMakeLists.txt")
        elif rank[target] > rank[source]:
            wrong.append(f"{source} includes {target}, a layer above it")

for line in wrong:
    print("wrong:", line)
sys.exit(1 if wrong else 0)
