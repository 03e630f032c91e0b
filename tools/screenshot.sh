#!/usr/bin/env bash
# Renews the README's screenshot of the explorer on the sample data: docs/pelorin.png.
# Usage: tools/screenshot.sh [table]   (default: NORTHWIND TRADERS)
# Builds what it needs into build/, uses a registry store of its own (the user's settings stay as
# they are) and draws offscreen, so it needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
NV_BUILD_TARGET=pelorin_screenshot tools/build.sh build
cmake --build build --target metastock_add_folder MetaStockDrv SqlSrv >/dev/null
# A working copy of the sample folder at a short path, which the window's caption shows.
work=${TMPDIR:-/tmp}/tessel-sample
rm -rf "$work" && mkdir -p "$work"
cp -r data/metastock "$work/metastock"
export NV_REGISTRY_PATH=$work/registry.db QT_QPA_PLATFORM=offscreen
build/bin/metastock_add_folder "$work/metastock/"
mkdir -p docs
build/bin/pelorin_screenshot docs/pelorin.png MetaStock "${1:-NORTHWIND TRADERS}"
echo "wrote docs/pelorin.png"
