#!/usr/bin/env bash
# Runs a command inside a fresh X11 session (scripts/x11-session.sh) with fcitx5 running and this
# build's calculator addon loaded from the build tree, not installed; GTK, Qt and XIM clients
# started by the command talk to fcitx5. Exits with the command's status.
#
#   fcitx5-session.sh [--tray] [--without-addon] BUILD_DIR -- COMMAND...
#
# --without-addon runs the same fcitx5 with the addon disabled (a benchmark's baseline).
# The command gets TARBELO_FCITX5_PID and TARBELO_FCITX5_LOG; when fcitx5 cannot run (no X
# server, fcitx5 not installed, the addon not built) it still runs, with
# TARBELO_FCITX5_UNAVAILABLE set to the reason, so that tests can skip and say why.
set -euo pipefail

die() { echo "fcitx5-session: $*" >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/common.sh
. "$here/lib/common.sh"

if [[ -z ${TARBELO_FCITX5_INSIDE:-} ]]; then
    session=()
    [[ ${1:-} == --tray ]] && { session+=(--tray); shift; }
    TARBELO_FCITX5_INSIDE=1 exec bash "$here/x11-session.sh" "${session[@]}" -- bash "${BASH_SOURCE[0]}" "$@"
fi
unset TARBELO_FCITX5_INSIDE
addon=1
[[ ${1:-} == --without-addon ]] && { addon=0; shift; }

(($# >= 3)) && [[ $2 == -- ]] || die "usage: fcitx5-session.sh [--tray] [--without-addon] BUILD_DIR -- COMMAND..."
build=$1
shift 2

if [[ -n ${TARBELO_X11_UNAVAILABLE:-} ]]; then
    TARBELO_FCITX5_UNAVAILABLE="no X server: $TARBELO_X11_UNAVAILABLE" exec "$@"
fi
if reason=$(fcitx5_missing "$build"); then
    echo "fcitx5-session: $reason" >&2
    TARBELO_FCITX5_UNAVAILABLE=$reason exec "$@"
fi

log=$XDG_RUNTIME_DIR/fcitx5.log
# A home of the session's own too: the Japanese engine learns into ~/.anthy.
HOME=$(dirname "$XDG_RUNTIME_DIR")/home
mkdir -m 700 "$HOME"
export HOME
# One group: the US keyboard, active first, and the Japanese engine where it is installed, for
# the command to switch to (fcitx5-remote -s anthy).
mkdir -p "$XDG_CONFIG_HOME/fcitx5"
{
    printf '[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=keyboard-us\n\n'
    printf '[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n'
    [[ -f /usr/share/fcitx5/addon/anthy.conf ]] && printf '[Groups/0/Items/1]\nName=anthy\nLayout=\n\n'
    printf '[GroupOrder]\n0=Default\n'
} >"$XDG_CONFIG_HOME/fcitx5/profile"
trap session_stop EXIT
# Ready once it owns its name on the bus, its X connection made and its panel loaded.
fcitx5_start "$build" "$log" classicui "$addon"

export GTK_IM_MODULE=fcitx QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
export TARBELO_FCITX5_PID=$fcitx5_pid TARBELO_FCITX5_LOG=$log
status=0
"$@" || status=$?
exit $status
