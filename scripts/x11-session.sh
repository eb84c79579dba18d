#!/usr/bin/env bash
# Runs a command inside a fresh X11 desktop session of its own, and ends the session after it:
# Xvfb on a free display, a D-Bus session bus (the accessibility bus starts on demand through it),
# openbox, and private runtime, configuration, cache, data and state folders (no application
# restores another run's session). Exits with the command's status.
#
#   x11-session.sh [--tray | --bare] [--skip-status] -- COMMAND...
#
# --tray also starts the tint2 panel (a tray and a taskbar); --bare starts the X server alone (no
# bus, no window manager), for programs that bring their own desktop (Wine's).
# When no X server can be started, COMMAND still runs, without DISPLAY and with
# TARBELO_X11_UNAVAILABLE set to the reason, so that tests can skip and say why; with
# --skip-status a COMMAND that passed so ends with 77, which CTest's SKIP_RETURN_CODE reports as
# a skip. Under TARBELO_REQUIRE_X11=1 (CI) a missing X server is a failure instead.
#
# Environment: TARBELO_XVFB_DISPLAYS  display numbers to try, "FIRST-LAST" (default 100-199)
#              TARBELO_DESKTOP_SIZE   screen size (default 1280x800)
#              TARBELO_REQUIRE_X11    1: no X server is a failure (exit 2), COMMAND is not run
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
. "$(dirname "$0")/lib/common.sh"

die() { echo "x11-session: $*" >&2; exit 2; }

tray=0 bare=0 skip_status=0
while (($#)); do
    case $1 in
        --tray) tray=1; shift ;;
        --bare) bare=1; shift ;;
        --skip-status) skip_status=1; shift ;;
        --) shift; break ;;
        *) die "unknown option $1" ;;
    esac
done
(($#)) || die "usage: x11-session.sh [--tray | --bare] [--skip-status] -- COMMAND..."
((tray && bare)) && die "--tray and --bare exclude each other"

state=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-x11.XXXXXX")
cleanup() {
    session_stop
    rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -m 700 "$state/runtime" "$state/config" "$state/cache" "$state/data" "$state/state"
export XDG_RUNTIME_DIR=$state/runtime XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache \
       XDG_DATA_HOME=$state/data XDG_STATE_HOME=$state/state
unset WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER NO_AT_BRIDGE

if ! xvfb_start "$state"; then
    [[ ${TARBELO_REQUIRE_X11:-} != 1 ]] || die "no X server, and TARBELO_REQUIRE_X11=1 requires one: $xvfb_reason"
    echo "x11-session: no X server: $xvfb_reason" >&2
    unset DISPLAY
    status=0
    TARBELO_X11_UNAVAILABLE=$xvfb_reason "$@" || status=$?
    if ((status == 0 && skip_status)); then
        echo "x11-session: what needs an X server was skipped" >&2
        exit 77
    fi
    exit $status
fi
session_pids+=("$xvfb_pid")
export DISPLAY=$xvfb_display

# The window manager is up once it owns the screen's manager selection.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
tray_ready() { xdotool search --class tint2 >/dev/null 2>&1; }

# The session around the server: a bus, the window manager, the panel.
start_desktop() {
    session_bus_start "$state"

    command -v openbox >/dev/null || die "openbox is not installed (Debian package openbox)"
    openbox >"$state/openbox.log" 2>&1 &
    session_pids+=($!)
    wait_for 10 wm_ready || die "openbox did not start: $(cat "$state/openbox.log")"

    if ((tray)); then
        command -v tint2 >/dev/null || die "tint2 is not installed (Debian package tint2)"
        tint2 >"$state/tint2.log" 2>&1 &
        session_pids+=($!)
        wait_for 10 tray_ready || die "tint2 did not start: $(cat "$state/tint2.log")"
    fi
}
((bare)) || start_desktop

status=0
"$@" || status=$?
exit $status
