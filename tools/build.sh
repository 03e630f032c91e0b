#!/usr/bin/env bash
# Configures and builds the tree. Usage: tools/build.sh <build-dir> [extra cmake args...]
# NV_BUILD_TARGET names one target to build instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" ${NV_BUILD_TARGET:+--target "$NV_BUILD_TARGET"}
