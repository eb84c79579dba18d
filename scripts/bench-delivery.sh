#!/usr/bin/env bash
# Benchmark of a delivery by keyboard input under Wine (a measurement, not a test; it fails only
# when it cannot measure): Enter in the pop-up to the result typed into a window that takes only
# keyboard input (tarbelo-e2e-target keyboard) and the pop-up back in front, for tarbelo.exe and
# for a bare program that does the same foreground hand-off and SendInput
# (tarbelo-bench-typing). Each runs in a Wine desktop of its own (own prefix, own Xvfb display)
# with the target window beside it; batches of trials alternate between the two. The clock is
# the agent's (QueryPerformanceCounter inside the desktop), from the Enter's SendInput:
#   - text: the target's text has grown by the two characters of "36";
#   - back: the program's pop-up is visible and the foreground again.
# Medians with p10 and p90 over N trials; the difference is tarbelo - bare of the medians, the
# paired difference the median of tarbelo - bare over trials of alternating batches.
#
#   scripts/bench-delivery.sh [--trials N] [--batch B] [TARBELO_EXE [BARE_EXE [AGENT_EXE [TARGET_EXE]]]]
#
# Defaults: N 40, B 5; build/windows/tarbelo.exe, build/windows/tools/bench/tarbelo-bench-typing.exe,
# build/windows/tools/e2e/tarbelo-e2e-agent.exe and build/windows/tests/e2e/tarbelo-e2e-target.exe.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/common.sh
. "$root/scripts/lib/common.sh"
trials=40
batch=5
# shellcheck disable=SC2034  # read by bench_options
declare -A options=([--trials]=trials [--batch]=batch)
bench_options options args "$0" "$@"
tarbelo=$(realpath "${args[0]:-$root/build/windows/tarbelo.exe}")
bare=$(realpath "${args[1]:-$root/build/windows/tools/bench/tarbelo-bench-typing.exe}")
agent=$(realpath "${args[2]:-$root/build/windows/tools/e2e/tarbelo-e2e-agent.exe}")
target=$(realpath "${args[3]:-$root/build/windows/tests/e2e/tarbelo-e2e-target.exe}")
for file in "$tarbelo" "$bare" "$agent" "$target"; do
    [[ -f $file ]] || { echo "bench: $file is missing; build the windows preset first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-bench-delivery.XXXXXX")
progs=(a b)
declare -A exe=([a]=tarbelo.exe [b]=bare-typing.exe) popup=([a]=TarbeloPopup [b]=BenchBarePopup)
# The calculator's first Enter computes: the timed one types. The floor types at once.
declare -A keys=([a]='12*3{Enter}' [b]='')
# shellcheck source=scripts/bench-desktops.sh
. "$root/scripts/bench-desktops.sh"
# Output to a file, not a pipe: no program left in the desktop can hold it open.
agent_run() {
    local p=$1 out=$2; shift 2
    in_desktop "$p" timeout 120 wine "$agent" "$@" </dev/null >"$out" 2>>"$work/$p/agent.log"
}

start_desktops
for p in "${progs[@]}"; do
    mkdir "$work/$p/app"
    cp "$target" "$work/$p/app/target.exe"
    in_desktop "$p" wine "$work/$p/app/target.exe" keyboard </dev/null >>"$work/$p/wine.log" 2>&1 &
done
cp "$tarbelo" "$work/a/app/tarbelo.exe"
cp "$bare" "$work/b/app/bare-typing.exe"
# The version as the program writes it after its first start: no first-run about box here.
printf '[System]\r\nVersion=1022400\r\n' >"$work/a/app/tarbelo.Ini"
for p in "${progs[@]}"; do
    in_desktop "$p" wine "$work/$p/app/${exe[$p]}" </dev/null >>"$work/$p/wine.log" 2>&1 &
done
# Both windows up: the agent's first batch waits for them and warms up.
for p in "${progs[@]}"; do
    for _ in $(seq 60); do
        agent_run "$p" "$work/$p.warm" bench-deliver "${popup[$p]}" 2 "${keys[$p]}" && break
        sleep 1
    done || { echo "bench: ${exe[$p]} could not be measured; see $work/$p/agent.log" >&2; exit 1; }
done

echo "bench: $trials trials in alternating batches of $batch" >&2
for ((done_ = 0; done_ < trials; done_ += batch)); do
    for p in "${progs[@]}"; do
        agent_run "$p" "$work/$p.part" bench-deliver "${popup[$p]}" "$batch" "${keys[$p]}" ||
            { echo "bench: a batch of ${exe[$p]} failed:" >&2; cat "$work/$p/agent.log" >&2; exit 1; }
        cat "$work/$p.part" >>"$work/$p.trials"
    done
done

PYTHONPATH=$root/scripts python3 - "$work" <<'PY'
import statistics, sys
import bench_table
from bench_table import pct
work = sys.argv[1]

def column(p, key):
    return [r[key] for r in bench_table.fields(f"{work}/{p}.trials")]

rows = []
for label, key in [("Enter -> result typed (ms)", "text_ms"), ("Enter -> typed and pop-up back in front (ms)", "back_ms")]:
    a, b = column("a", key), column("b", key)
    cell = lambda v: f"{statistics.median(v):.1f} ({pct(v, 0.1):.1f}-{pct(v, 0.9):.1f})"
    paired = [x - y for x, y in zip(a, b)]
    rows.append((f"{label}, N={len(a)}/{len(b)}", cell(a), cell(b),
                 f"{statistics.median(a) - statistics.median(b):+.1f}", f"{statistics.median(paired):+.1f}"))
bench_table.print_table(("measure (median, p10-p90)", "tarbelo", "bare typing", "difference", "paired difference"), rows)
PY
