# shellcheck shell=bash disable=SC2034  # the variables it sets are read by the callers
# Sourced by the scripts in scripts/ and by the test runners; not a command. What they share:
# the usage text from a script's header, waiting for a condition, the X display policy (every
# Xvfb on a free display of TARBELO_XVFB_DISPLAYS), the Wine environment, and the benchmarks'
# command line. Callers run with `set -euo pipefail`.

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
