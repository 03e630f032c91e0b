#!/usr/bin/env bash
# Installs a built tree into a fresh prefix and starts the installed explorer and workbench on the
# sample data (offscreen). Passes when the layout is complete, every installed program and library
# finds its libraries, and both programs started, ran and ended cleanly.
# Usage: tools/check-install.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
for path in bin/Pelorin bin/Kestrix bin/libNvDtMgr.so bin/libNvDialog.so bin/metastock_add_folder \
            bin/DataDrv/SqlSrv.so bin/DataDrv/MetaStockDrv.so bin/ModelDrv bin/HTML \
            share/tessel/sample/metastock; do
  [ -e "$prefix/$path" ] || { echo "check-install: $path is missing"; fail=1; }
done
[ -n "$(ls "$prefix/bin/HTML")" ] || { echo "check-install: bin/HTML is empty"; fail=1; }
# Every installed program and library finds the libraries it needs inside the tree or the system.
for file in "$prefix"/bin/* "$prefix"/bin/DataDrv/* "$prefix"/bin/ModelDrv/*; do
  [ -f "$file" ] && head -c 4 "$file" | grep -q ELF || continue
  missing=$(ldd "$file" | grep 'not found' || true)
  [ -z "$missing" ] || { echo "check-install: ${file#$prefix/} lacks:"; echo "$missing"; fail=1; }
done
[ "$fail" = 0 ] || exit 1

# The user's own settings and a working copy of the sample folder.
export NV_REGISTRY_PATH=$work/registry.db XDG_STATE_HOME=$work/state QT_QPA_PLATFORM=offscreen
# A sanitizer build: this check is about the installed tree, the leak checker runs in the tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
cp -r "$prefix/share/tessel/sample/metastock" "$work/metastock"
"$prefix/bin/metastock_add_folder" "$work/metastock/" >/dev/null

# Started, a program runs until it is told to end. The explorer ends on SIGTERM as File > Exit does
# (status 0); the workbench has no handler, so SIGTERM's own status 143 also counts for it. A failed
# start (a message box, a crash) ends before the signal or with another status.
runs_on_the_sample() {  # <program> <allowed status>...
  local program=$1 log="$work/$1.log" pid status=0
  shift
  (cd "$work" && exec timeout -s KILL 30 "$prefix/bin/$program") >"$log" 2>&1 &
  pid=$!
  sleep 5
  kill -0 "$pid" 2>/dev/null || { echo "check-install: the installed $program ended early:"; cat "$log"; return 1; }
  kill -TERM "$pid"
  wait "$pid" || status=$?
  for allowed in "$@"; do [ "$status" = "$allowed" ] && return 0; done
  echo "check-install: the installed $program ended with status $status:"
  cat "$log"
  return 1
}
runs_on_the_sample Pelorin 0
runs_on_the_sample Kestrix 0 143
echo "check-install: the installed explorer and workbench run on the sample data"
