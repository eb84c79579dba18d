#!/usr/bin/env bash
# Sets everything up, builds the Linux program and starts it: on $DISPLAY, or on a new Xvfb
# desktop with openbox, tint2 and mousepad (its display number is printed). Press Ctrl+Shift+Space
# in an editor to pop the calculator up.
#
#   scripts/run.sh          the native Linux program (scripts/run-linux.sh)
#   scripts/run.sh --wine   the Windows program under Wine, in a virtual desktop with notepad
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [[ ${1:-} == --wine ]]; then
    cmake --preset windows >/dev/null
    cmake --build --preset windows -j "$(nproc)" --target tarbelo tarbelo-e2e-agent
    exec bash scripts/run-wine.sh build/windows/tarbelo.exe
fi
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target tarbelo
exec bash scripts/run-linux.sh build/linux/platform/linux/tarbelo
