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
plant engine/Model.h '#include "common/Helper.h"'
plant engine/Model_test.cpp '#include "engine/Model.h"'
expect 0 "keep their layers" "an engine header over a common one"

plant common/Helper.cpp '#include "engine/Model.h"'
expect 1 "common/Helper.cpp: includes engine/Model.h, a header of a higher layer" "a planted back-edge"
rm "$tree/common/Helper.cpp"

plant engine/Bare.cpp '#include "Model.h"'
expect 1 "engine/Bare.cpp: includes \"Model.h\", which is no path from the repository root" "a bare include"
rm "$tree/engine/Bare.cpp"

plant libs/dtmgr/NvDtMgr.h '#pragma once'
plant drivers/x/Driver.cpp '#include "libs/dtmgr/NvDtMgr.h"'
expect 1 "drivers/x/Driver.cpp: includes libs/dtmgr/NvDtMgr.h, which its folder must not use" "a driver on the whole data manager"
rm "$tree/drivers/x/Driver.cpp"

plant explorer/ui/Indicators.h '#pragma once'
plant workbench/ui/Frame.cpp '#include "explorer/ui/Indicators.h"'
expect 1 "workbench/ui/Frame.cpp: includes explorer/ui/Indicators.h, a header of its sibling explorer" "a program on another program"
rm "$tree/workbench/ui/Frame.cpp"

plant drivers/metastock/Table.h '#pragma once'
plant drivers/telechart/Table.cpp '#include "drivers/metastock/Table.h"'
expect 1 "drivers/telechart/Table.cpp: includes drivers/metastock/Table.h, a header of its sibling drivers/metastock" "a driver on another driver"
plant drivers/framework/core/Api.h '#pragma once'
plant drivers/telechart/Table.cpp '#include "drivers/framework/core/Api.h"'
expect 0 "keep their layers" "a driver on the framework"

plant viewlibs/a/A.h '#pragma once'
plant viewlibs/b/B.cpp '#include "viewlibs/a/A.h"'
expect 1 "a header of its sibling viewlibs/a" "a view library on another one"
rm "$tree/viewlibs/b/B.cpp"

plant explorer/core/PelorinApp.h '#pragma once'
plant workbench/ui/View.cpp '#include <explorer/core/PelorinApp.h>'
expect 1 "workbench/ui/View.cpp: includes explorer/core/PelorinApp.h, a header of its sibling explorer" "an angle-bracket include of another program"
rm "$tree/workbench/ui/View.cpp"

plant drivers/telechart/Table.cpp '#include <drivers/metastock/Table.h>'
expect 1 "drivers/telechart/Table.cpp: includes drivers/metastock/Table.h, a header of its sibling drivers/metastock" "an angle-bracket include of another driver"
plant drivers/telechart/Table.cpp '#include <drivers/framework/core/Api.h>'
expect 0 "keep their layers" "an angle-bracket include of the framework"

plant workbench/core/Sheet.cpp '#include <QString>'
expect 1 "workbench/core/Sheet.cpp: includes the Qt header <QString> in a folder without the toolkit" "Qt in a core folder"
rm "$tree/workbench/core/Sheet.cpp"
plant common/Text.h '#include <QtCore/QByteArray>'
expect 1 "common/Text.h: includes the Qt header <QtCore/QByteArray>" "Qt in common"
rm "$tree/common/Text.h"
plant workbench/core/Sheet_test.cpp '#include <QString>'
plant workbench/ui/View.cpp '#include <QWidget>'
expect 0 "keep their layers" "Qt in a core test and in a ui folder"

plant workbench/ui/testing/Driver.cpp '#include "explorer/core/PelorinApp.h"'
expect 1 "workbench/ui/testing/Driver.cpp: includes explorer/core/PelorinApp.h, a header of its sibling explorer" "production code in a folder named testing"
rm "$tree/workbench/ui/testing/Driver.cpp"
plant workbench/ui/test/Fixture.h '#include "explorer/core/PelorinApp.h"'
expect 0 "keep their layers" "test support beside the code"

plant libs/a/A.h '#include "drivers/b/B.h"'
plant drivers/b/B.h '#include "libs/a/A.h"'
expect 1 "module cycle" "a cycle between two modules of one layer"
exit $fail
