#!/usr/bin/env bash
# Runs a command inside a fresh headless Wayland session of its own, and ends the session after
# it: sway on the headless backend (pixman, no input devices: wtype's virtual keyboards are the
# seat's keyboards), its bar as the tray (StatusNotifierItem), a D-Bus session bus, and
# private home, runtime, configuration, cache and data folders. sway refuses to run as root: run
# as root, the script runs the session and the command as a user id of its own (setpriv), which
# must be able to read the build tree, with the system's PATH (root's own tools may be out of
# its reach). No X server: DISPLAY is unset. Exits with the command's
# status.
#
#   wayland-session.sh [--writable DIR] -- COMMAND...
#
# --writable makes DIR (an artifacts folder) and gives it to the session's user.
# The user is a system account of its own (scripts/setup.sh makes it): the session bus asks
# the password database for its user.
#
# When sway cannot start, COMMAND still runs, without WAYLAND_DISPLAY and with
# TARBELO_WAYLAND_UNAVAILABLE set to the reason, so that tests can skip and say why.
#
# Environment: TARBELO_SESSION_ROOT   folder for the session's folders (default $TMPDIR or /tmp)
#              TARBELO_WAYLAND_USER   the account the session runs as under root (default
#                                     tarbelo-session)
#              TARBELO_DESKTOP_SIZE   output size (default 1280x800)
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
. "$(dirname "$0")/lib/common.sh"

die() { echo "wayland-session: $*" >&2; exit 2; }

state=
writable=
while (($#)); do
    case $1 in
        --state) state=$2; shift 2 ;;
        --writable) writable=$2; shift 2 ;;
        --) shift; break ;;
        *) die "unknown option $1" ;;
    esac
done
(($#)) || die "usage: wayland-session.sh -- COMMAND..."

unavailable() {
    echo "wayland-session: no Wayland session: $1" >&2
    unset WAYLAND_DISPLAY DISPLAY
    status=0
    TARBELO_WAYLAND_UNAVAILABLE=$1 "$@" || status=$?
    exit $status
}
command -v sway >/dev/null || unavailable "sway is not installed (Debian package sway)" "$@"
[[ -n $writable ]] && mkdir -p "$writable"

if [[ -z $state ]]; then
    root=${TARBELO_SESSION_ROOT:-${TMPDIR:-/tmp}}
    mkdir -p "$root"
    state=$(mktemp -d "$root/tarbelo-wl.XXXXXX")
    trap 'rm -rf "$state"' EXIT
    if ((EUID == 0)); then
        user=${TARBELO_WAYLAND_USER:-tarbelo-session}
        uid=$(id -u "$user" 2>/dev/null) || unavailable "no account $user to run sway as (scripts/setup.sh makes it)" "$@"
        gid=$(id -g "$user")
        chown "$uid:$gid" "$state"
        if [[ -n $writable ]]; then
            mkdir -p "$writable"
            chown -R "$uid:$gid" "$writable"
        fi
        status=0
        setpriv --reuid="$uid" --regid="$gid" --clear-groups \
            env HOME="$state/home" PATH=/usr/local/bin:/usr/bin:/bin bash "$0" --state "$state" -- "$@" || status=$?
        exit $status
    fi
fi

trap session_stop EXIT
trap 'exit 130' INT TERM

mkdir -p -m 700 "$state/home" "$state/runtime" "$state/config" "$state/cache" "$state/data"
chmod 700 "$state/runtime"
export HOME=$state/home XDG_RUNTIME_DIR=$state/runtime XDG_CONFIG_HOME=$state/config \
       XDG_CACHE_HOME=$state/cache XDG_DATA_HOME=$state/data
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway

session_bus_start "$state"

size=${TARBELO_DESKTOP_SIZE:-1280x800}
cat >"$state/sway.conf" <<CONF
xwayland disable
output HEADLESS-1 resolution $size
bar {
    position top
    status_command while true; do date +%H:%M; sleep 60; done
}
CONF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$state/sway.conf" >"$state/sway.log" 2>&1 </dev/null &
sway_pid=$!
session_pids+=("$sway_pid")
socket_ready() { compgen -G "$XDG_RUNTIME_DIR/wayland-*" | grep -qv '\.lock$'; }
if ! wait_for 10 socket_ready; then
    unavailable "sway did not start: $(tail -n 3 "$state/sway.log" | tr '\n' ' ')" "$@"
fi
socket=$(compgen -G "$XDG_RUNTIME_DIR/wayland-*" | grep -v '\.lock$' | head -n 1)
# The session's own name, beside the one sway chose.
ln -s "$(basename "$socket")" "$XDG_RUNTIME_DIR/tarbelo-wl-$sway_pid"
export WAYLAND_DISPLAY=tarbelo-wl-$sway_pid
SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n 1 || true)
export SWAYSOCK
# The tray is there once the bar's watcher owns its name.
watcher_ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q 'boolean true'
}
wait_for 10 watcher_ready || echo "wayland-session: the bar offers no tray" >&2
# A seat always has a keyboard: one virtual keyboard kept for the session (it waits an hour
# before its one key). Without it the seat loses its keyboard whenever a wtype ends, and the
# window in front its focus.
if command -v wtype >/dev/null; then
    wtype -s 3600000 -k F24 &
    session_pids+=($!)
fi

status=0
"$@" || status=$?
exit $status
