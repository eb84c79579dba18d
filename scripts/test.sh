#!/usr/bin/env bash
# Sets everything up, builds both builds once and runs every test: native (plain and with
# AddressSanitizer/UBSan), the Windows build's tests under Wine, and the end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
# Here the X tests must run: a missing X server fails them instead of skipping them.
export TARBELO_REQUIRE_X11=1

# Wine: one fresh prefix for the unit tests of this run; no Mono/Gecko prompts.
export WINEPREFIX="$PWD/build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"; mkdir -p build
( unset DISPLAY; wineboot -i >/dev/null 2>&1 || true ) &
wine_boot=$!

for preset in linux linux-asan windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
# The release zip, which the Windows tests unpack and start.
cmake --build --preset windows --target package >/dev/null

status=0
ctest --preset linux || status=1
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset linux-asan || status=1
# The fuzz targets built for libFuzzer (clang, ASan, UBSan), each run over its checked-in corpus.
bash scripts/fuzz.sh --replay || status=1
wait "$wine_boot"
ctest --preset windows || status=1
wineserver -k 2>/dev/null || true
exit $status
