#!/usr/bin/env bash
# Checks that the tree keeps its layers. Every include names its header's path from the repository
# root; a file includes headers of its own layer or lower ones only; siblings never include each
# other (a program another program, a driver another driver, a view library another one); and no two
# modules (folders such as libs/dtmgr or engine/html) include each other in a cycle.
# The toolkit stays out of common/ and of every core/ folder: no Qt header is included there.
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
]
TEST_FOLDERS = ["tests", "bench", "tools"]  # test code: may include any layer
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
TEST_RANK = len(LAYERS)
# Headers that a layer's files must not include although the layers allow it: (folder, header).
FORBIDDEN = [
    ("drivers", "libs/dtmgr/NvDtMgr.h"),  # drivers reach the user through NvPrompts.h or NvDialog.h
]
# Folders whose members are siblings: each member is one program, driver or view library, and none
# includes another. What several drivers share lives in drivers/framework.
SIBLINGS = {"": ["explorer", "workbench", "automation"], "drivers": None, "viewlibs": None}
SHARED = {"drivers/framework"}
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")
# Quoted includes, and angle-bracket includes that name a folder of the tree (the root include path
# lets the compiler take both).
PROJECT_TOPS = "|".join(sorted(list(RANK) + TEST_FOLDERS))
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<((?:' + PROJECT_TOPS + r')/[^>]+)>)', re.M)
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"](Q[A-Za-z]*(?:/[^>"]*)?)[>"]', re.M)
TEST_NAME = re.compile(r"_(test|fuzz)\.(cpp|h)$")

root = os.path.abspath(sys.argv[1])

TEST_DIRS = {"test", "testdata"}  # beside the code: test support and fixtures

def is_test(path):
    # Test code: the test folders, a folder of test support or fixtures beside the code, and the tests
    # and fuzz targets named so. Other folders keep the rules, whatever their name says.
    parts = path.split("/")
    return parts[0] in TEST_FOLDERS or any(p in TEST_DIRS for p in parts[1:-1]) or bool(TEST_NAME.search(parts[-1]))

def toolkit_free(path):
    parts = path.split("/")
    return parts[0] == "common" or "core" in parts[1:-1]

def rank(path):
    return TEST_RANK if is_test(path) else RANK[path.split("/")[0]]

def module(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]

def sibling(path):
    # The program, driver or view library the file belongs to; None for shared folders and others.
    parts = path.split("/")
    if parts[0] in SIBLINGS[""]:
        return parts[0]
    if parts[0] in SIBLINGS and len(parts) > 2 and "/".join(parts[:2]) not in SHARED:
        return "/".join(parts[:2])
    return None

def group(path):
    top = path.split("/")[0]
    return "" if top in SIBLINGS[""] else top

files = []
for top in list(RANK) + TEST_FOLDERS:
    for folder, dirs, names in os.walk(os.path.join(root, top)):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        files += [os.path.relpath(os.path.join(folder, n), root) for n in names if SOURCE.search(n)]
known = set(files)

faults = []
edges = defaultdict(dict)  # module -> {included module: an example include}
for f in sorted(files):
    with open(os.path.join(root, f), errors="replace") as text:
        source = text.read()
    if toolkit_free(f) and not is_test(f):
        for header in QT_INCLUDE.findall(source):
            faults.append(f"{f}: includes the Qt header <{header}> in a folder without the toolkit")
    for quoted, angled in INCLUDE.findall(source):
        target = quoted or angled
        if target not in known:
            faults.append(f'{f}: includes "{target}", which is no path from the repository root')
            continue
        if rank(target) > rank(f):
            faults.append(f"{f}: includes {target}, a header of a higher layer")
        if is_test(f):
            continue
        if any(f.startswith(folder + "/") and target == header for folder, header in FORBIDDEN):
            faults.append(f"{f}: includes {target}, which its folder must not use")
        if sibling(f) and sibling(target) and sibling(f) != sibling(target) and group(f) == group(target):
            faults.append(f"{f}: includes {target}, a header of its sibling {sibling(target)}")
        if not is_test(target) and module(target) != module(f):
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
