#!/usr/bin/env bash
# Checks that the tree keeps its layers: a file includes headers of its own layer or lower ones only,
# and no two modules (folders such as libs/dtmgr or engine/html) include each other in a cycle.
# Usage: tools/check-layers.sh [tree root]   (default: this repository). Exit 1 on any fault.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
exec python3 - "$root" <<'PY'
import os, re, sys
from collections import defaultdict

# The layers, lowest first: the one place where the allowed include edges are listed. A file may
# include headers of its own layer and of the layers before it.
LAYERS = [
    ["platform"],
    ["common"],
    ["libs", "drivers", "viewlibs"],
    ["engine"],
    ["explorer", "workbench", "automation"],
    ["tests", "bench", "tools"],  # test code: may include any layer
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
# Folders that sit in another layer than their top folder: the engine's facade library is built on it.
FOLDER_RANK = {"libs/kengine": RANK["engine"]}
TEST_RANK = len(LAYERS) - 1
# Headers that a layer's files must not include although the layers allow it: (folder, header).
FORBIDDEN = [
    ("drivers", "libs/dtmgr/NvDtMgr.h"),  # drivers reach the user through NvPrompts.h or NvDialog.h
]
# Files that form a library of their own inside a folder of another one: path prefix -> module.
MODULES = {
    "engine/KShellModel": "engine/shell",  # kx_shell arranges the model classes of engine/models
    "engine/ShellTreeCheck": "engine/shell",
    "engine/ModelFileExercise": "engine/shell",  # drives a whole model file for the fuzz target and tests
}
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

root = os.path.abspath(sys.argv[1])

def is_test(path):
    # Tests, fuzz targets and test fixtures beside the code belong to the test layer.
    name = os.path.basename(path)
    return bool(re.search(r"_(test|fuzz)\.cpp$", name)) or "Test" in name or "Fixture" in name

def rank(path):
    if is_test(path):
        return TEST_RANK
    for folder, folder_rank in FOLDER_RANK.items():
        if path.startswith(folder + "/"):
            return folder_rank
    return RANK.get(path.split("/")[0])

def module(path):
    for prefix, name in MODULES.items():
        if path.startswith(prefix):
            return name
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]

files = []
for top in RANK:
    for folder, dirs, names in os.walk(os.path.join(root, top)):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        files += [os.path.relpath(os.path.join(folder, n), root) for n in names if SOURCE.search(n)]
by_name = defaultdict(list)
for f in files:
    by_name[os.path.basename(f)].append(f)

faults = []
edges = defaultdict(dict)  # module -> {included module: an example include}
for f in sorted(files):
    with open(os.path.join(root, f), errors="replace") as text:
        included = INCLUDE.findall(text.read())
    for name in included:
        beside = os.path.normpath(os.path.join(os.path.dirname(f), name))
        targets = [beside] if beside in files else by_name.get(os.path.basename(name), [])
        for target in targets:
            if rank(target) > rank(f):
                faults.append(f"{f}: includes {target}, a header of a higher layer")
            elif not is_test(f) and any(f.startswith(folder + "/") and target == header
                                        for folder, header in FORBIDDEN):
                faults.append(f"{f}: includes {target}, which its folder must not use")
            if not is_test(f) and not is_test(target) and module(target) != module(f):
                edges[module(f)].setdefault(module(target), f"{f} -> {target}")

# Cycles between modules, by depth-first search.
state, stack = {}, []
def visit(node):
    state[node] = "open"
    stack.append(node)
    for nxt in sorted(edges.get(node, {})):
        if state.get(nxt) == "open":
            cycle = stack[stack.index(nxt):] + [nxt]
            steps = "; ".join(edges[a][b] for a, b in zip(cycle, cycle[1:]))
            faults.append(f"module cycle {' -> '.join(cycle)} ({steps})")
        elif nxt not in state:
            visit(nxt)
    stack.pop()
    state[node] = "done"
for node in sorted(edges):
    if node not in state:
        visit(node)

for fault in faults:
    print(f"check-layers: {fault}", file=sys.stderr)
if faults:
    sys.exit(1)
print(f"check-layers: {len(files)} files keep their layers")
PY
