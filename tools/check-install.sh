#!/usr/bin/env bash
# Installs a built tree into a fresh prefix and starts the installed explorer on the sample data
# (offscreen). Passes when the layout is complete and the explorer started, ran and ended cleanly.
# Usage: tools/check-install.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
for path in bin/Pelorin bin/libNvDtMgr.so bin/libNvDialog.so bin/metastock_add_folder \
            bin/DataDrv/SqlSrv.so bin/DataDrv/MetaStockDrv.so bin/ModelDrv bin/HTML \
            share/tessel/sample/metastock; do
  [ -e "$prefix/$path" ] || { echo "check-install: $path is missing"; fail=1; }
done
[ -n "$(ls "$prefix/bin/HTML")" ] || { echo "check-install: bin/HTML is empty"; fail=1; }
[ "$fail" = 0 ] || exit 1

# The user's own settings and a working copy of the sample folder.
export NV_REGISTRY_PATH=$work/registry.db XDG_STATE_HOME=$work/state QT_QPA_PLATFORM=offscreen
# A sanitizer build: this check is about the installed tree, the leak checker runs in the tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
cp -r "$prefix/share/tessel/sample/metastock" "$work/metastock"
"$prefix/bin/metastock_add_folder" "$work/metastock/" >/dev/null

# Started, the explorer runs until it is told to end; SIGTERM ends it as File > Exit does. A failed
# start (its message box, a crash) ends with another status.
(cd "$work" && exec timeout -s KILL 30 "$prefix/bin/Pelorin") >"$work/pelorin.log" 2>&1 &
pid=$!
sleep 5
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
if [ "$status" != 0 ]; then
  echo "check-install: the installed explorer ended with status $status:"
  cat "$work/pelorin.log"
  exit 1
fi
echo "check-install: the installed explorer runs on the sample data"
