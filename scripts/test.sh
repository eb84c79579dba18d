#!/usr/bin/env bash
# Sets everything up (scripts/setup.sh), builds the linux, linux-asan and windows presets and the
# release zip, and runs every test: the native tests, the fuzz corpora replayed and the Linux
# end-to-end cases (ctest linux); the native tests again with AddressSanitizer/UBSan (ctest
# linux-asan); the fuzz targets over their checked-in corpora in the libFuzzer build
# (scripts/fuzz.sh --replay, which builds the fuzz preset); the Windows build's tests, its package
# check and its end-to-end cases under Wine (ctest windows), in a fresh Wine prefix
# build/wine-prefix. Exits with 1 when any of them failed.
#
# Environment: TARBELO_XVFB_DISPLAYS  the X displays its sessions may take (see scripts/lib/common.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/common.sh
. scripts/lib/common.sh
bash scripts/setup.sh

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
# Here the X tests must run: a missing X server fails them instead of skipping them.
export TARBELO_REQUIRE_X11=1

# Wine: one fresh prefix for the unit tests of this run.
wine_environment "$PWD/build/wine-prefix"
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
