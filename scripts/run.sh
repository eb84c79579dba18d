#!/usr/bin/env bash
# Sets everything up, builds the Windows program and starts it under Wine, in a virtual desktop
# with notepad beside it. Press Ctrl+Shift+Space in notepad to pop the calculator up.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target tarbelo tarbelo-e2e-agent
exec bash scripts/run-wine.sh build/windows/tarbelo.exe
