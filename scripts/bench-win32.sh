#!/usr/bin/env bash
# Benchmark of the Windows build under Wine (a measurement, not a test; it fails only when it
# cannot measure). In a Wine desktop of its own, with notepad in front:
#   - hot key to pop-up: from SendInput of Ctrl+Shift+Space to the pop-up being the foreground
#     window with the keyboard focus, timed inside the desktop by the agent with
#     QueryPerformanceCounter, over N presses: median and maximum;
#   - memory of tarbelo.exe's own process when idle: GetProcessMemoryInfo (working set, peak)
#     and /proc/<pid>/status of the Wine process that runs tarbelo.exe (VmRSS, RssAnon = its
#     private resident memory, VmHWM); Wine's service processes are not counted;
#   - CPU and wake-ups while hidden over S seconds: utime+stime from /proc/<pid>/stat and the
#     voluntary+nonvoluntary context switches of all its threads (/proc/<pid>/task/*/status).
#     The target is 0: it wakes for nothing.
#
#   scripts/bench-win32.sh [--presses N] [--idle S] [TARBELO_EXE [AGENT_EXE]]
#
# Defaults: build/windows/tarbelo.exe and the agent beside it in tools/e2e/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
presses=20
idle=10
args=()
while (($#)); do
    case $1 in
        --presses) presses=$2; shift 2 ;;
        --idle) idle=$2; shift 2 ;;
        -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) args+=("$1"); shift ;;
    esac
done
tarbelo=$(realpath "${args[0]:-$root/build/windows/tarbelo.exe}")
agent_exe=$(realpath "${args[1]:-$(dirname "$tarbelo")/tools/e2e/tarbelo-e2e-agent.exe}")
for file in "$tarbelo" "$agent_exe"; do
    [[ -f $file ]] || { echo "bench: $file is missing; build the windows preset first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-bench.XXXXXX")
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    bash "$root/scripts/wine-desktop.sh" stop "$work/desktop" || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bash "$root/scripts/wine-desktop.sh" start "$work/desktop"
# shellcheck source=/dev/null
. "$work/desktop/env"

agent() { timeout 120 wine "$agent_exe" "$@" </dev/null; }

mkdir "$work/app"
cp "$tarbelo" "$work/app/tarbelo.exe"
# The version as the program writes it after its first start: no first-run about box here.
printf '[System]\r\nVersion=1022400\r\n' >"$work/app/tarbelo.Ini"

wine notepad </dev/null >"$work/notepad.log" 2>&1 &
ready=0
for _ in $(seq 100); do
    if agent windows 2>/dev/null | grep -q 'class "Notepad"'; then ready=1; break; fi
    sleep 0.3
done
((ready)) || { echo "bench: notepad did not start" >&2; exit 1; }
wine "$work/app/tarbelo.exe" </dev/null >"$work/tarbelo.log" 2>&1 &
agent wait-popup hidden 30000 || { echo "bench: tarbelo.exe made no pop-up window" >&2; exit 1; }
agent move-notepad 40 60 700 420

# The Wine process of our tarbelo.exe: its name, and our prefix in its environment.
pid=
for candidate in $(pgrep -x tarbelo.exe || true); do
    if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        pid=$candidate
    fi
done
[[ -n $pid ]] || { echo "bench: no process of tarbelo.exe found" >&2; exit 1; }

echo "== hot key to pop-up in front with the focus ($presses presses)"
agent bench-hotkey "$presses"

sleep 1
echo "== memory of tarbelo.exe when idle (pid $pid)"
agent memory tarbelo.exe
grep -E '^(VmRSS|RssAnon|RssFile|VmHWM|VmSize):' "/proc/$pid/status" | tr -s ' \t' ' ' | sed 's/^/\/proc: /'

cpu_ticks() { cut -d')' -f2 "/proc/$pid/stat" | awk '{print $12 + $13}'; }
switches() { cat "/proc/$pid/task/"*/status | awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s}'; }
per_thread() {
    for task in "/proc/$pid/task/"*; do
        printf '%s %s %s\n' "${task##*/}" "$(<"$task/comm")" \
            "$(awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s}' "$task/status")"
    done
}

echo "== hidden and idle for $idle s"
cpu0=$(cpu_ticks)
sw0=$(switches)
per_thread >"$work/threads0"
sleep "$idle"
cpu1=$(cpu_ticks)
sw1=$(switches)
per_thread >"$work/threads1"
hz=$(getconf CLK_TCK)
echo "cpu_ms $(((cpu1 - cpu0) * 1000 / hz)) context_switches $((sw1 - sw0)) threads $(wc -l <"$work/threads1")"
join "$work/threads0" "$work/threads1" 2>/dev/null |
    awk '$5 - $3 > 0 {print "  thread " $1 " (" $2 "): " $5 - $3 " switches"}'
