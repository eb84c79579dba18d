#!/usr/bin/env bash
# Runs the Windows build for a person to try: a Wine virtual desktop "shell" (1280x800, with a
# taskbar and tray) on the current $DISPLAY, or on a new Xvfb when there is none, with notepad
# and tarbelo.exe inside it. Press Ctrl+Shift+Space in notepad to pop the calculator up.
# Ends when tarbelo.exe ends (Exit in its tray menu) or on Ctrl+C, and takes its Wine processes
# along.
#
#   scripts/run-wine.sh [TARBELO_EXE [AGENT_EXE]]
#
# Defaults: build/windows/tarbelo.exe and the test agent beside it in tools/e2e/, which tells
# when notepad and tarbelo.exe are up. The Wine prefix is kept in build/wine-run/ so the next
# start is quick; the settings file is written beside the executable, as on Windows.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/common.sh
. "$root/scripts/lib/common.sh"
case ${1:-} in
    -h|--help) script_usage "$0"; exit 0 ;;
esac
tarbelo=$(realpath "${1:-$root/build/windows/tarbelo.exe}")
agent=$(realpath "${2:-$(dirname "$tarbelo")/tools/e2e/tarbelo-e2e-agent.exe}")
for file in "$tarbelo" "$agent"; do
    [[ -f $file ]] || { echo "run-wine: $file is missing; build the windows preset first" >&2; exit 1; }
done
state=$root/build/wine-run

# shellcheck disable=SC2317  # run by the trap
cleanup() { bash "$root/scripts/wine-desktop.sh" stop "$state" || true; }
trap cleanup EXIT
trap 'exit 130' INT TERM

had_display=${DISPLAY:+1}
bash "$root/scripts/wine-desktop.sh" start "$state" --use-display --keep-prefix
# shellcheck source=/dev/null
. "$state/env"

# Notepad first, so that it is the window in front.
wine notepad </dev/null >"$state/notepad.log" 2>&1 &
timeout 60 wine "$agent" wait-notepad 40000 </dev/null >>"$state/agent.log" 2>&1 ||
    echo "run-wine: notepad did not show up (see $state/agent.log); starting tarbelo.exe anyway" >&2
wine "$tarbelo" </dev/null >"$state/tarbelo.log" 2>&1 &
tarbelo_job=$!
timeout 60 wine "$agent" wait-popup hidden 30000 </dev/null >>"$state/agent.log" 2>&1 ||
    echo "run-wine: tarbelo.exe made no pop-up window yet (see $state/tarbelo.log)" >&2

cat <<EOF

Tarbelo runs in the Wine desktop "shell" on display $DISPLAY, beside notepad.
  - Click into notepad, press Ctrl+Shift+Space: the calculator pops up above the caret.
  - Type 12*3 Enter (shows 36), Enter again types 36 into notepad; Space types "36,".
  - Ctrl+Shift+Space again, or a click elsewhere, hides it; the tray icon (bottom right) opens
    the menu: About, Help, settings, Exit.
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
