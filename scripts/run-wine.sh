#!/usr/bin/env bash
# Runs the Windows build for a person to try: a Wine virtual desktop "shell" (1280x800, with a
# taskbar and tray) on the current $DISPLAY, or on a new Xvfb when there is none, with notepad
# and tarbelo.exe inside it. Press Ctrl+Shift+Space in notepad to pop the calculator up.
# Ends when tarbelo.exe ends (Alt+F4 in the pop-up) or on Ctrl+C, and takes its Wine processes along.
#
#   scripts/run-wine.sh [TARBELO_EXE]        (default build/windows/tarbelo.exe)
#
# The Wine prefix is kept in build/wine-run/ so the next start is quick; the settings file is
# written beside the executable, as on Windows.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tarbelo=$(realpath "${1:-$root/build/windows/tarbelo.exe}")
[[ -f $tarbelo ]] || { echo "run-wine: $tarbelo is missing; build the windows preset first" >&2; exit 1; }
state=$root/build/wine-run

# shellcheck disable=SC2317  # run by the trap
cleanup() { bash "$root/scripts/wine-desktop.sh" stop "$state" || true; }
trap cleanup EXIT
trap 'exit 130' INT TERM

had_display=${DISPLAY:+1}
bash "$root/scripts/wine-desktop.sh" start "$state" --use-display --keep-prefix
# shellcheck source=/dev/null
. "$state/env"

wine notepad </dev/null >"$state/notepad.log" 2>&1 &
sleep 1   # notepad first, so that it is the window in front
wine "$tarbelo" </dev/null >"$state/tarbelo.log" 2>&1 &
tarbelo_job=$!

cat <<EOF

Tarbelo runs in the Wine desktop "shell" on display $DISPLAY, beside notepad.
  - Click into notepad, press Ctrl+Shift+Space: the calculator pops up above the caret.
  - Type 12*3 Enter (shows 36), Enter again types 36 into notepad; Space types "36,".
  - Ctrl+Shift+Space again, or a click elsewhere, hides it; Alt+F4 in the pop-up ends the program.
EOF
if [[ -z $had_display ]]; then
    cat <<EOF
There was no \$DISPLAY, so this desktop is on a new Xvfb server. To see and use it:
  - VNC: x11vnc -display $DISPLAY -localhost -forever &   then a VNC viewer on localhost:5900
    (Debian package x11vnc);
  - or a screenshot: DISPLAY=$DISPLAY import -window root shot.png
EOF
fi
echo "Ctrl+C here ends it all."
wait "$tarbelo_job" || true
