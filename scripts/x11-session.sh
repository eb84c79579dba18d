#!/usr/bin/env bash
# Runs a command inside a fresh X11 desktop session of its own, and ends the session after it:
# Xvfb on a free display, a D-Bus session bus (the accessibility bus starts on demand through it),
# openbox, and private runtime, configuration, cache, data and state folders (no application
# restores another run's session). Exits with the command's status.
#
#   x11-session.sh [--tray] [--skip-status] -- COMMAND...
#
# --tray also starts the tint2 panel (a tray and a taskbar).
# When no X server can be started, COMMAND still runs, without DISPLAY and with
# TARBELO_X11_UNAVAILABLE set to the reason, so that tests can skip and say why; with
# --skip-status a COMMAND that passed so ends with 77, which CTest's SKIP_RETURN_CODE reports as
# a skip. Under TARBELO_REQUIRE_X11=1 (CI) a missing X server is a failure instead.
#
# Environment: TARBELO_XVFB_DISPLAYS  display numbers to try, "FIRST-LAST" (default 100-199)
#              TARBELO_DESKTOP_SIZE   screen size (default 1280x800)
#              TARBELO_REQUIRE_X11    1: no X server is a failure (exit 2), COMMAND is not run
set -euo pipefail

die() { echo "x11-session: $*" >&2; exit 2; }

tray=0
skip_status=0
while (($#)); do
    case $1 in
        --tray) tray=1; shift ;;
        --skip-status) skip_status=1; shift ;;
        --) shift; break ;;
        *) die "unknown option $1" ;;
    esac
done
(($#)) || die "usage: x11-session.sh [--tray] [--skip-status] -- COMMAND..."

state=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-x11.XXXXXX")
pids=()
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        # Children the bus started by activation (the accessibility bus and its registry).
        pkill -TERM -P "$pid" 2>/dev/null || true
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        for _ in {1..50}; do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for() {
    local tries=$1; shift
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

start_xvfb() {
    command -v Xvfb >/dev/null || { display="Xvfb is not installed (Debian package xvfb)"; return 1; }
    local range=${TARBELO_XVFB_DISPLAYS:-100-199} size=${TARBELO_DESKTOP_SIZE:-1280x800}
    local first=${range%-*} last=${range#*-} n pid
    for ((n = first; n <= last; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        : >"$state/displayfd"
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset -displayfd 3 \
            3>"$state/displayfd" >"$state/xvfb.log" 2>&1 </dev/null &
        pid=$!
        # Ready once it wrote its display number; gone when another server took the number.
        wait_for 200 eval '[[ -s $state/displayfd ]] || ! kill -0 $pid 2>/dev/null' || true
        if [[ -s $state/displayfd ]] && kill -0 "$pid" 2>/dev/null; then
            pids+=("$pid")
            display=":$n"
            return 0
        fi
        kill -KILL "$pid" 2>/dev/null || true
    done
    display="no free display in $range (or Xvfb failed: $(tail -n 1 "$state/xvfb.log" 2>/dev/null))"
    return 1
}

mkdir -m 700 "$state/runtime" "$state/config" "$state/cache" "$state/data" "$state/state"
export XDG_RUNTIME_DIR=$state/runtime XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache \
       XDG_DATA_HOME=$state/data XDG_STATE_HOME=$state/state
unset WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER NO_AT_BRIDGE

# Sets display to the new server's name, or to the reason there is none.
display=
if ! start_xvfb; then
    [[ ${TARBELO_REQUIRE_X11:-} != 1 ]] || die "no X server, and TARBELO_REQUIRE_X11=1 requires one: $display"
    echo "x11-session: no X server: $display" >&2
    unset DISPLAY
    status=0
    TARBELO_X11_UNAVAILABLE=$display "$@" || status=$?
    if ((status == 0 && skip_status)); then
        echo "x11-session: what needs an X server was skipped" >&2
        exit 77
    fi
    exit $status
fi
export DISPLAY=$display

command -v dbus-daemon >/dev/null || die "dbus-daemon is not installed (Debian package dbus)"
dbus-daemon --session --nofork --print-address=3 3>"$state/bus" 2>"$state/dbus.log" &
pids+=($!)
wait_for 200 test -s "$state/bus" || die "the D-Bus session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$state/bus")
export DBUS_SESSION_BUS_ADDRESS

command -v openbox >/dev/null || die "openbox is not installed (Debian package openbox)"
openbox >"$state/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it owns the screen's manager selection.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 200 wm_ready || die "openbox did not start: $(cat "$state/openbox.log")"

if ((tray)); then
    command -v tint2 >/dev/null || die "tint2 is not installed (Debian package tint2)"
    tint2 >"$state/tint2.log" 2>&1 &
    pids+=($!)
    tray_ready() { xdotool search --class tint2 >/dev/null 2>&1; }
    wait_for 200 tray_ready || die "tint2 did not start: $(cat "$state/tint2.log")"
fi

status=0
"$@" || status=$?
exit $status
