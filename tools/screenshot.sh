#!/usr/bin/env bash
# Renews the README's screenshot of the explorer on the sample data: docs/pelorin.png.
# Usage: tools/screenshot.sh [table]   (default: NORTHWIND TRADERS)
# Builds the suite into build/ as tools/run.sh does (every driver, so the servers bar lists what a
# newcomer sees), uses a registry store of its own (the user's settings stay as they are) and draws
# offscreen, so it needs no display. The explorer starts as on a first start: no saved selection.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh build
# A working copy of the sample folder at a short path, which the window's caption shows.
work=${TMPDIR:-/tmp}/tessel-sample
rm -rf "$work" && mkdir -p "$work"
cp -r data/metastock "$work/metastock"
export NV_REGISTRY_PATH=$work/registry.db QT_QPA_PLATFORM=offscreen
build/bin/metastock_add_folder "$work/metastock/"
mkdir -p docs
build/bin/pelorin_screenshot docs/pelorin.png "${1:-NORTHWIND TRADERS}"
echo "wrote docs/pelorin.png"
