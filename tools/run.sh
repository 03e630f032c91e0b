#!/usr/bin/env bash
# Sets up the machine, builds the suite and starts the explorer on the sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh build
echo "Built into build/bin:"
find build/bin -maxdepth 2 -type f -executable -o -maxdepth 2 -name '*.so' | sort | sed 's/^/  /'
# The sample MetaStock folder: a working copy in the build tree (edits stay out of the
# repository), remembered by the MetaStock driver so that the explorer lists it.
if [ -x build/bin/metastock_add_folder ]; then
  [ -d build/data/metastock ] || { mkdir -p build/data && cp -r data/metastock build/data/; }
  build/bin/metastock_add_folder "$PWD/build/data/metastock/"
fi
if [ -x build/bin/Pelorin ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a build/bin/Pelorin "$@"
  fi
  exec build/bin/Pelorin "$@"
fi
echo "The explorer is not built yet."
