#!/usr/bin/env bash
# tools/check-layers.sh passes on this tree and fails on a small tree with a planted fault.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/check-layers.sh
fail=0
"$check" "$here/.." >/dev/null || { echo "FAIL: the tree itself does not keep its layers"; fail=1; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
plant() {  # plant <file> <content>
  mkdir -p "$tree/$(dirname "$1")"
  printf '%s\n' "$2" >"$tree/$1"
}
expect() {  # expect <0|1> <text in the report> <case>
  out=$("$check" "$tree" 2>&1); status=$?
  if [ "$status" -ne "$1" ] || ! grep -qF -- "$2" <<<"$out"; then
    echo "FAIL: $3 (exit $status): $out"; fail=1
  fi
}

plant common/Helper.h '#pragma once'
plant engine/Model.h '#include "Helper.h"'
plant engine/Model_test.cpp '#include "Model.h"'
expect 0 "keep their layers" "an engine header over a common one"

plant common/Helper.cpp '#include "Model.h"'
expect 1 "common/Helper.cpp: includes engine/Model.h, a header of a higher layer" "a planted back-edge"
rm "$tree/common/Helper.cpp"

plant libs/dtmgr/NvDtMgr.h '#pragma once'
plant drivers/x/Driver.cpp '#include "NvDtMgr.h"'
expect 1 "drivers/x/Driver.cpp: includes libs/dtmgr/NvDtMgr.h, which its folder must not use" "a driver on the whole data manager"
rm "$tree/drivers/x/Driver.cpp"

plant libs/a/A.h '#include "B.h"'
plant drivers/b/B.h '#include "A.h"'
expect 1 "module cycle" "a cycle between two modules of one layer"
exit $fail
