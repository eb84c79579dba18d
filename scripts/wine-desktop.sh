#!/usr/bin/env bash
# Starts and stops a Wine virtual desktop named "shell" (1280x800, with a taskbar and tray) for
# the end-to-end tests, the benchmark and trying the program by hand.
#
#   wine-desktop.sh start STATE_DIR [--use-display] [--keep-prefix]
#   wine-desktop.sh stop STATE_DIR
#   . STATE_DIR/env        # then `wine prog.exe` runs inside the desktop
#
# start: an X display (a new Xvfb on a free display, or with --use-display the current
# $DISPLAY), a fresh Wine prefix STATE_DIR/prefix (wineboot -i; --keep-prefix reuses one that is
# there), and the registry keys that put every program of the prefix into the desktop "shell",
# so plain `wine prog.exe` keeps its exit code and standard output. Writes STATE_DIR/env.
# stop: ends every Wine process of that prefix (wineserver -k) and the Xvfb it started.
#
# Environment: TARBELO_XVFB_DISPLAYS  display numbers to try, "FIRST-LAST" (default 100-199)
#              TARBELO_DESKTOP_SIZE   desktop size (default 1280x800)
#              TARBELO_WINE_LANG      locale for Wine (default ja_JP.UTF-8 when generated,
#                                     else C.UTF-8): Japanese gives Wine code page 932
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
. "$(dirname "$0")/lib/common.sh"

die() { echo "wine-desktop: $*" >&2; exit 1; }

usage() {
    script_usage "$0" >&2
    exit 2
}

wine_lang() {
    if [[ -n ${TARBELO_WINE_LANG:-} ]]; then
        echo "$TARBELO_WINE_LANG"
    elif locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
        echo ja_JP.UTF-8
    else
        echo C.UTF-8
    fi
}

write_env() {
    {
        printf 'export DISPLAY=%q\n' "$display"
        wine_environment "$prefix"
        for name in "${wine_environment_names[@]}"; do printf 'export %s=%q\n' "$name" "${!name}"; done
        printf 'export LANG=%q LC_ALL=%q\n' "$lang" "$lang"
        printf 'export TARBELO_DESKTOP_STATE=%q\n' "$state"
    } >"$state/env"
}

cmd_start() {
    local use_display=0 keep_prefix=0
    for arg in "$@"; do
        case $arg in
            --use-display) use_display=1 ;;
            --keep-prefix) keep_prefix=1 ;;
            *) usage ;;
        esac
    done
    command -v wine >/dev/null || die "wine is not installed"
    mkdir -p "$state"
    state=$(cd "$state" && pwd)
    prefix=$state/prefix
    size=${TARBELO_DESKTOP_SIZE:-1280x800}
    lang=$(wine_lang)

    if ((use_display)) && [[ -n ${DISPLAY:-} ]]; then
        display=$DISPLAY
        rm -f "$state/xvfb.pid"
    else
        xvfb_start "$state" || die "$xvfb_reason (see $state/xvfb.log)"
        display=$xvfb_display
        echo "$xvfb_pid" >"$state/xvfb.pid"
    fi

    if [[ -d $prefix && ! -f $prefix/.tarbelo-desktop ]]; then
        die "$prefix exists and was not made by this script; not touching it"
    fi
    if ((!keep_prefix)) || [[ ! -f $prefix/system.reg ]]; then
        rm -rf "$prefix"
        mkdir -p "$prefix"
        touch "$prefix/.tarbelo-desktop"
    fi
    write_env
    # shellcheck source=/dev/null
    . "$state/env"

    # The wineserver is started here, with its output in a log, so that it does not hold the
    # pipes of whoever runs the first Wine program (CTest would wait for them). It stays 30 s
    # after its last client; `stop` ends it at once.
    wineserver -p30 </dev/null >>"$state/wineserver.log" 2>&1
    if [[ ! -f $prefix/system.reg ]]; then
        echo "wine-desktop: preparing the Wine prefix $prefix (wineboot -i, some seconds)" >&2
        timeout 180 wineboot -i </dev/null >"$state/wineboot.log" 2>&1 ||
            die "wineboot failed (see $state/wineboot.log)"
    fi
    cat >"$state/desktop.reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="shell"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"shell"="$size"
EOF
    timeout 60 wine regedit /S "$(winepath -w "$state/desktop.reg")" </dev/null >>"$state/wineboot.log" 2>&1 ||
        die "could not set the desktop keys (see $state/wineboot.log)"
    echo "wine-desktop: desktop \"shell\" $size on display $display, prefix $prefix, LANG $lang" >&2
}

cmd_stop() {
    [[ -f $state/env ]] || return 0
    # shellcheck source=/dev/null
    . "$state/env"
    # Ends the processes of this prefix only.
    timeout 20 wineserver -k </dev/null >/dev/null 2>&1 || true
    timeout 20 wineserver -w </dev/null >/dev/null 2>&1 || true
    if [[ -f $state/xvfb.pid ]]; then
        local pid
        pid=$(<"$state/xvfb.pid")
        if [[ $(cat "/proc/$pid/comm" 2>/dev/null) == Xvfb ]]; then
            kill "$pid" 2>/dev/null || true
            wait_for 5 bash -c "! kill -0 $pid 2>/dev/null" || kill -9 "$pid" 2>/dev/null || true
        fi
        rm -f "$state/xvfb.pid"
    fi
}

(($# >= 2)) || usage
command=$1
state=$2
shift 2
case $command in
    start) cmd_start "$@" ;;
    stop) cmd_stop ;;
    *) usage ;;
esac
