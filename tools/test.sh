#!/usr/bin/env bash
# Sets up the machine, builds with the sanitizers, starts PostgreSQL and runs every test.
# Usage: tools/test.sh [ctest args...]   (for example: tools/test.sh -L unit)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/check-layers.sh
tools/start-postgres.sh
tools/build.sh build-test -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)" --timeout 900 "$@" || status=$?

# Fuzz targets: a second, clang build of the non-GUI parts, each target run briefly.
if [ $# -eq 0 ] && [ "${SKIP_FUZZ:-0}" != 1 ]; then
  CC=clang CXX=clang++ NV_BUILD_TARGET=fuzzers tools/build.sh build-fuzz -DENABLE_FUZZING=ON -DBUILD_GUI=OFF -DBUILD_BENCHMARKS=OFF
  ctest --test-dir build-fuzz -L fuzz --output-on-failure --parallel "$(nproc)" || status=$?
fi

# Calls from several threads, built with ThreadSanitizer: the engine alone, and models of the
# automation server made through the COM layer and the registry store.
if [ $# -eq 0 ] && [ "${SKIP_TSAN:-0}" != 1 ]; then
  for target in engine_thread_test kestrix_thread_test; do
    NV_BUILD_TARGET=$target tools/build.sh build-tsan -DSANITIZE_THREAD=ON -DBUILD_GUI=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
  done
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -R 'EngineThreads|KestrixThreads' --output-on-failure || status=$?
fi
exit $status
