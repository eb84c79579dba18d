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

if [[ -z ${TARBELO_FCITX5_INSIDE:-} ]]; then
    session=()
    [[ ${1:-} == --tray ]] && { session+=(--tray); shift; }
    TARBELO_FCITX5_INSIDE=1 exec bash "$here/x11-session.sh" "${session[@]}" -- bash "${BASH_SOURCE[0]}" "$@"
fi
unset TARBELO_FCITX5_INSIDE
addon=1
[[ ${1:-} == --without-addon ]] && { addon=0; shift; }

(($# >= 3)) && [[ $2 == -- ]] || die "usage: fcitx5-session.sh [--tray] [--without-addon] BUILD_DIR -- COMMAND..."
tree=$1/fcitx5
shift 2


if [[ -n ${TARBELO_X11_UNAVAILABLE:-} ]]; then
    TARBELO_FCITX5_UNAVAILABLE="no X server: $TARBELO_X11_UNAVAILABLE" exec "$@"
fi
reason=
command -v fcitx5 >/dev/null || reason="fcitx5 is not installed (Debian package fcitx5)"
[[ -n $reason || -f $tree/lib/libtarbelo.so ]] || reason="the addon is not built ($tree/lib/libtarbelo.so)"
if [[ -n $reason ]]; then
    echo "fcitx5-session: $reason" >&2
    TARBELO_FCITX5_UNAVAILABLE=$reason exec "$@"
fi

# fcitx5's own addon folder, where the packages put theirs.
system_addons=$(pkg-config --variable=libdir Fcitx5Core 2>/dev/null || echo /usr/lib/x86_64-linux-gnu)/fcitx5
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
fcitx5_pid=
cleanup() {
    [[ -n $fcitx5_pid ]] || return 0
    kill -TERM "$fcitx5_pid" 2>/dev/null || true
    for _ in {1..50}; do kill -0 "$fcitx5_pid" 2>/dev/null || return 0; sleep 0.02; done
    kill -KILL "$fcitx5_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Ready once it owns its name on the bus, its X connection made and its panel loaded. Asked
# without fcitx5-remote, whose call would have the bus start a second fcitx5 (a D-Bus service).
ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true' &&
        grep -q 'Loaded addon classicui' "$log"
}
# The tray's status icon has no tray to go to in a bare session.
disabled=notificationitem
((addon)) || disabled+=,tarbelo
FCITX_ADDON_DIRS=$tree/lib:$system_addons XDG_DATA_DIRS=$tree/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share} \
    fcitx5 -D --disable=$disabled ${TARBELO_FCITX5_VERBOSE:+--verbose "$TARBELO_FCITX5_VERBOSE"} \
    >"$log" 2>&1 </dev/null &
fcitx5_pid=$!
for _ in {1..200}; do ready && break; kill -0 "$fcitx5_pid" 2>/dev/null || break; sleep 0.05; done
# Installed and built, yet not running with the addon: a fault, not a reason to skip.
ready || die "fcitx5 did not start: $(tail -n 30 "$log")"
if ((addon)); then
    grep -q 'Loaded addon tarbelo$' "$log" || die "fcitx5 did not load the addon: $(grep -i tarbelo "$log")"
elif grep -q 'Loaded addon tarbelo$' "$log"; then
    die "fcitx5 loaded the addon it was told to leave out"
fi

export GTK_IM_MODULE=fcitx QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
export TARBELO_FCITX5_PID=$fcitx5_pid TARBELO_FCITX5_LOG=$log
status=0
"$@" || status=$?
exit $status
