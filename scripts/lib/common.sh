# shellcheck shell=bash disable=SC2034  # the variables it sets are read by the callers
# Sourced by the scripts in scripts/ and by the test runners; not a command. What they share:
# the usage text from a script's header, waiting for a condition, the X display policy (every
# Xvfb on a free display of TARBELO_XVFB_DISPLAYS), the sessions' processes, bus and fcitx5, the
# Wine environment, and the benchmarks' command line. Callers run with `set -euo pipefail`.

# Prints the comment block under the first line of FILE, without its "# " (a script's usage).
script_usage() {
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$1"
}

# Runs COMMAND... until it succeeds or SECONDS have passed; false then.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# Starts Xvfb on the first free display of TARBELO_XVFB_DISPLAYS ("FIRST-LAST", default 100-199)
# at TARBELO_DESKTOP_SIZE (default 1280x800), its log and handshake in the folder STATE. Sets
# xvfb_display (":N") and xvfb_pid; or, when none could start, xvfb_reason and returns false.
# The server is a child of the caller, which ends it.
xvfb_start() {
    local state=$1
    local range=${TARBELO_XVFB_DISPLAYS:-100-199} size=${TARBELO_DESKTOP_SIZE:-1280x800}
    local first=${range%-*} last=${range#*-} n pid
    xvfb_display='' xvfb_pid='' xvfb_reason=''
    if ! command -v Xvfb >/dev/null; then
        xvfb_reason="Xvfb is not installed (Debian package xvfb)"
        return 1
    fi
    for ((n = first; n <= last; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        : >"$state/displayfd"
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset -displayfd 3 \
            3>"$state/displayfd" </dev/null >"$state/xvfb.log" 2>&1 &
        pid=$!
        # -displayfd writes the number once the server accepts clients; a server that lost the
        # display to another one ends at once.
        wait_for 10 _xvfb_ready_or_gone "$state" "$pid" || true
        if [[ -s $state/displayfd ]] && kill -0 "$pid" 2>/dev/null; then
            xvfb_display=:$n
            xvfb_pid=$pid
            return 0
        fi
        kill -KILL "$pid" 2>/dev/null || true
    done
    xvfb_reason="no free display in $range (or Xvfb failed: $(tail -n 1 "$state/xvfb.log" 2>/dev/null))"
    return 1
}

_xvfb_ready_or_gone() { [[ -s $1/displayfd ]] || ! kill -0 "$2" 2>/dev/null; }

# The session scripts' processes, in the order they started; session_stop ends them.
session_pids=()

# Ends the processes of session_pids, the last started first, and the children they started
# themselves (what the bus started by activation, the bar sway started): TERM, then KILL for one
# still there after a second.
session_stop() {
    local i pid
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        pid=${session_pids[i]}
        pkill -TERM -P "$pid" 2>/dev/null || true
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${session_pids[@]}"; do
        for _ in {1..50}; do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
        kill -KILL "$pid" 2>/dev/null || true
    done
}

# Starts a D-Bus session bus (into session_pids), its address and log in the folder STATE, and
# exports DBUS_SESSION_BUS_ADDRESS. Ends the script with status 2 when it cannot start.
session_bus_start() {
    local state=$1
    command -v dbus-daemon >/dev/null || { echo "no dbus-daemon (Debian package dbus)" >&2; exit 2; }
    dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --nofork --print-address=3 \
        3>"$state/bus" 2>"$state/dbus.log" &
    session_pids+=($!)
    wait_for 10 test -s "$state/bus" || { echo "the D-Bus session bus did not start" >&2; exit 2; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$state/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# Why fcitx5 cannot run this build's addon from BUILD_DIR/fcitx5 (printed), or false when it can.
fcitx5_missing() {
    if ! command -v fcitx5 >/dev/null; then
        echo "fcitx5 is not installed (Debian package fcitx5)"
    elif [[ ! -f $1/fcitx5/lib/libtarbelo.so ]]; then
        echo "the addon is not built ($1/fcitx5/lib/libtarbelo.so)"
    else
        return 1
    fi
}

# Starts fcitx5 (into session_pids) on the session's bus with the addon from BUILD_DIR/fcitx5
# beside the system's addons (with ADDON 0 the same fcitx5 with the addon disabled, a benchmark's
# baseline), its log at LOG, and waits until it owns its name on the bus and has loaded its front
# end FRONTEND (classicui on X11, waylandim on Wayland). Sets fcitx5_pid; ends the script with
# status 2 when it does not start or does not load the addon as asked: installed and built, that
# is a fault, not a reason to skip. fcitx5's tray icon is left out: a bare session has no tray.
#
#   fcitx5_start BUILD_DIR LOG FRONTEND [ADDON]
# TARBELO_FCITX5_WRAPPER, when set, is a command line fcitx5 runs under (valgrind).
fcitx5_start() {
    local tree=$1/fcitx5 log=$2 frontend=$3 addon=${4:-1} system_addons disabled=notificationitem
    system_addons=$(pkg-config --variable=libdir Fcitx5Core 2>/dev/null || echo /usr/lib/x86_64-linux-gnu)/fcitx5
    ((addon)) || disabled+=,tarbelo
    # shellcheck disable=SC2086  # the wrapper is a command line (a benchmark's valgrind) or none
    FCITX_ADDON_DIRS=$tree/lib:$system_addons XDG_DATA_DIRS=$tree/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share} \
        ${TARBELO_FCITX5_WRAPPER:-} fcitx5 -D --disable=$disabled ${TARBELO_FCITX5_VERBOSE:+--verbose "$TARBELO_FCITX5_VERBOSE"} \
        >"$log" 2>&1 </dev/null &
    fcitx5_pid=$!
    session_pids+=("$fcitx5_pid")
    local start_wait=10
    [[ -z ${TARBELO_FCITX5_WRAPPER:-} ]] || start_wait=60
    wait_for "$start_wait" _fcitx5_ready_or_gone "$log" "$frontend" || true
    if ! _fcitx5_ready "$log" "$frontend"; then
        echo "fcitx5 did not start: $(tail -n 30 "$log")" >&2
        exit 2
    fi
    if ((addon)) && ! grep -q 'Loaded addon tarbelo$' "$log"; then
        echo "fcitx5 did not load the addon: $(grep -i tarbelo "$log")" >&2
        exit 2
    elif ((!addon)) && grep -q 'Loaded addon tarbelo$' "$log"; then
        echo "fcitx5 loaded the addon it was told to leave out" >&2
        exit 2
    fi
}

# Asked of the bus itself: fcitx5-remote would have the bus start a second fcitx5 (a D-Bus
# service).
_fcitx5_ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true' &&
        grep -q "Loaded addon $2" "$1"
}
_fcitx5_ready_or_gone() { _fcitx5_ready "$@" || ! kill -0 "$fcitx5_pid" 2>/dev/null; }

# The Wine environment of every script and test run: the prefix PREFIX, no debug output, and no
# Mono or Gecko installer prompts in a fresh prefix.
wine_environment_names=(WINEPREFIX WINEDEBUG WINEDLLOVERRIDES)
wine_environment() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# The benchmarks' command line. OPTIONS names an associative array from each option to the
# variable that takes its value, a whole number (e.g. ([--trials]=trials)); -h and --help print
# SCRIPT's usage and end; the other words go, in order, into the array named POSITIONAL. An
# unknown option, or one without a whole number, ends the script with status 2.
#
#   bench_options OPTIONS POSITIONAL SCRIPT "$@"
bench_options() {
    local -n _bench_options=$1 _bench_words=$2
    local script=$3
    shift 3
    _bench_words=()
    while (($#)); do
        case $1 in
            -h | --help)
                script_usage "$script"
                exit 0
                ;;
            -*)
                if [[ -z ${_bench_options[$1]:-} ]]; then
                    echo "$(basename "$script"): unknown option $1 (see --help)" >&2
                    exit 2
                fi
                if (($# < 2)) || [[ ! $2 =~ ^[0-9]+$ ]]; then
                    echo "$(basename "$script"): $1 takes a whole number" >&2
                    exit 2
                fi
                printf -v "${_bench_options[$1]}" '%s' "$2"
                shift 2
                ;;
            *)
                _bench_words+=("$1")
                shift
                ;;
        esac
    done
}
