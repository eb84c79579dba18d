#!/usr/bin/env bash
# Runs the Linux program for a person to try. On the current $DISPLAY when an X server answers
# there: press Ctrl+Shift+Space in any application. Otherwise on a new desktop of its own (Xvfb,
# openbox, the tint2 panel with its tray, a D-Bus session) with mousepad beside it, whose display
# number it prints. Ends when tarbelo ends (Exit in its tray menu) or on Ctrl+C.
#
#   scripts/run-linux.sh [TARBELO]
#
# Default: build/linux/platform/linux/tarbelo. Qt applications tell their caret only when
# started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; GTK applications need nothing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/common.sh
. "$root/scripts/lib/common.sh"
case ${1:-} in
    -h|--help) script_usage "$0"; exit 0 ;;
esac
tarbelo=$(realpath "${1:-$root/build/linux/platform/linux/tarbelo}")
[[ -x $tarbelo ]] || { echo "run-linux: $tarbelo is missing; build it first (cmake --build --preset linux)" >&2; exit 1; }

if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
    echo "run-linux: on $DISPLAY; press Ctrl+Shift+Space in an editor, end it with Exit in the tray menu"
    exec "$tarbelo"
fi

# shellcheck disable=SC2016  # expanded inside the new session
exec bash "$root/scripts/x11-session.sh" --tray -- bash -c '
    echo "run-linux: a new desktop on display $DISPLAY (see it with: DISPLAY=$DISPLAY import -window root shot.png)"
    echo "run-linux: mousepad has the focus; press Ctrl+Shift+Space there (e.g. DISPLAY=$DISPLAY xdotool key ctrl+shift+space)"
    mousepad --disable-server >/dev/null 2>&1 &
    exec "$1"' run-linux "$tarbelo"
