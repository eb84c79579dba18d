#!/usr/bin/env bash
# Runs a command inside a fresh headless Wayland session (scripts/wayland-session.sh) with fcitx5
# running and this build's calculator addon loaded from the build tree; GTK and Qt clients
# started by the command talk to fcitx5 as Wayland clients. Exits with the command's status.
#
#   fcitx5-wayland-session.sh [--artifacts DIR] BUILD_DIR -- COMMAND...
#
# --artifacts makes DIR and lets the session's user write its screenshots there.
# The command gets TARBELO_FCITX5_PID and TARBELO_FCITX5_LOG; when the session cannot run (no
# Wayland session, fcitx5, wtype or grim not installed, the addon not built) the command still
# runs, with TARBELO_FCITX5_UNAVAILABLE set to the reason, so that tests can skip.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/common.sh
. "$here/lib/common.sh"

die() { echo "fcitx5-wayland-session: $*" >&2; exit 2; }
# skip REASON COMMAND...: runs the command without fcitx5.
skip() {
    echo "fcitx5-wayland-session: $1" >&2
    TARBELO_FCITX5_UNAVAILABLE=$1 exec "${@:2}"
}

if [[ -z ${TARBELO_FCITX5_INSIDE:-} ]]; then
    session=()
    [[ ${1:-} == --artifacts ]] && { session+=(--writable "$2"); shift 2; }
    (($# >= 3)) && [[ $2 == -- ]] || die "usage: fcitx5-wayland-session.sh [--artifacts DIR] BUILD_DIR -- COMMAND..."
    build=$(cd "$1" && pwd)
    shift 2
    if reason=$(fcitx5_missing "$build"); then skip "$reason" "$@"; fi
    TARBELO_FCITX5_INSIDE=1 exec bash "$here/wayland-session.sh" "${session[@]}" -- \
        bash "${BASH_SOURCE[0]}" "$build" -- "$@"
fi
unset TARBELO_FCITX5_INSIDE
build=$1
shift 2

if [[ -n ${TARBELO_WAYLAND_UNAVAILABLE:-} ]]; then
    skip "no Wayland session: $TARBELO_WAYLAND_UNAVAILABLE" "$@"
fi
for program in wtype grim; do
    command -v $program >/dev/null || skip "$program is not installed" "$@"
done

trap session_stop EXIT
fcitx5_start "$build" "$XDG_RUNTIME_DIR/fcitx5.log" waylandim

export GTK_IM_MODULE=fcitx QT_IM_MODULE=fcitx GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland GSETTINGS_BACKEND=memory
export TARBELO_FCITX5_PID=$fcitx5_pid TARBELO_FCITX5_LOG=$XDG_RUNTIME_DIR/fcitx5.log
status=0
"$@" || status=$?
exit $status
