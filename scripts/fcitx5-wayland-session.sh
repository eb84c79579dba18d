#!/usr/bin/env bash
# Runs a command inside a fresh headless Wayland session of its own: sway (which refuses root,
# so the session runs as an unprivileged user), a private D-Bus session and fcitx5 with this
# build's calculator addon from the build tree; GTK and Qt clients started by the command talk to
# fcitx5. Exits with the command's status.
#
#   fcitx5-wayland-session.sh [--artifacts DIR] BUILD_DIR -- COMMAND...
#
# --artifacts makes DIR and lets the session's user write its screenshots there.
# When the session cannot run (sway or fcitx5 not installed, the addon not built) the command
# still runs, with TARBELO_FCITX5_UNAVAILABLE set to the reason, so that tests can skip.
# Environment: TARBELO_WAYLAND_USER  the user the session runs as when started by root (nobody)
set -euo pipefail

die() { echo "fcitx5-wayland-session: $*" >&2; exit 2; }
artifacts=
[[ ${1:-} == --artifacts ]] && { artifacts=$2; shift 2; }
(($# >= 3)) && [[ $2 == -- ]] || die "usage: fcitx5-wayland-session.sh [--artifacts DIR] BUILD_DIR -- COMMAND..."
build=$(cd "$1" && pwd)
shift 2

if [[ -z ${TARBELO_WAYLAND_INSIDE:-} ]]; then
    reason=
    for program in sway fcitx5 wtype grim setpriv dbus-daemon; do
        command -v $program >/dev/null || { reason="$program is not installed"; break; }
    done
    [[ -n $reason || -f $build/fcitx5/lib/libtarbelo.so ]] || reason="the addon is not built"
    if [[ -n $reason ]]; then
        echo "fcitx5-wayland-session: $reason" >&2
        TARBELO_FCITX5_UNAVAILABLE=$reason exec "$@"
    fi
    state=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-wayland.XXXXXX")
    chmod 755 "$state"
    trap 'rm -rf "$state"' EXIT
    as=()
    if ((EUID == 0)); then
        user=${TARBELO_WAYLAND_USER:-nobody}
        uid=$(id -u "$user") gid=$(id -g "$user")
        as=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
        chown "$uid:$gid" "$state"
    fi
    if [[ -n $artifacts ]]; then
        mkdir -p "$artifacts"
        ((EUID != 0)) || chown "$uid:$gid" "$artifacts"
    fi
    status=0
    "${as[@]}" env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" LC_ALL="${LC_ALL:-}" TARBELO_WAYLAND_INSIDE="$state" \
        bash "${BASH_SOURCE[0]}" "$build" -- "$@" || status=$?
    exit $status
fi

state=$TARBELO_WAYLAND_INSIDE
unset TARBELO_WAYLAND_INSIDE
mkdir -m 700 "$state/runtime" "$state/home" "$state/config" "$state/data" "$state/cache"
export XDG_RUNTIME_DIR=$state/runtime HOME=$state/home XDG_CONFIG_HOME=$state/config \
       XDG_DATA_HOME=$state/data XDG_CACHE_HOME=$state/cache
pids=()
cleanup() {
    local pid
    # The bus's children too: it starts the accessibility bus on demand.
    for pid in "${pids[@]}"; do
        pkill -TERM -P "$pid" 2>/dev/null || true
        kill -TERM "$pid" 2>/dev/null || true
    done
    sleep 0.3
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
wait_for() {
    local tries=$1; shift
    until "$@"; do ((--tries > 0)) || return 1; sleep 0.05; done
}

dbus-daemon --session --nofork --print-address=3 3>"$state/bus" 2>"$state/dbus.log" &
pids+=($!)
wait_for 200 test -s "$state/bus" || die "the D-Bus session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$state/bus")
export DBUS_SESSION_BUS_ADDRESS

printf 'output HEADLESS-1 resolution 1280x800\n' >"$state/sway.conf"
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$state/sway.conf" \
    >"$state/sway.log" 2>&1 </dev/null &
pids+=($!)
wayland() { compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" >/dev/null; }
wait_for 200 wayland || die "sway did not start: $(tail -n 5 "$state/sway.log")"
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" | head -n 1)")
export WAYLAND_DISPLAY
unset DISPLAY

log=$XDG_RUNTIME_DIR/fcitx5.log
FCITX_ADDON_DIRS=$build/fcitx5/lib:$(pkg-config --variable=libdir Fcitx5Core 2>/dev/null || echo /usr/lib/x86_64-linux-gnu)/fcitx5 \
XDG_DATA_DIRS=$build/fcitx5/share:/usr/local/share:/usr/share \
    fcitx5 -D --disable=notificationitem >"$log" 2>&1 </dev/null &
pids+=($!)
# Asked of the bus itself: fcitx5-remote would have the bus start a second fcitx5.
ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true' &&
        grep -q 'Loaded addon waylandim' "$log"
}
wait_for 200 ready || die "fcitx5 did not start: $(tail -n 20 "$log")"
grep -q 'Loaded addon tarbelo$' "$log" || die "fcitx5 did not load the addon"

export GTK_IM_MODULE=fcitx QT_IM_MODULE=fcitx GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland GSETTINGS_BACKEND=memory
export TARBELO_FCITX5_LOG=$log
status=0
"$@" || status=$?
exit $status
