#!/usr/bin/env bash
# Benchmark of the headless driver's throughput against an I/O floor (a measurement, not a test;
# it fails only when it cannot measure). The same key lines (seeded, the keys of the reference
# check) go through tarbelo-cli and through tarbelo-bench-iofloor, which reads lines as the driver
# does and answers each with as many bytes as the driver wrote for it on average; trials alternate
# between the two. Each trial's time is that of the whole script less that of an empty one (the
# program's start), so that lines/s is the steady rate. Native, and under Wine when the windows
# preset's programs are there (in a prefix of its own, on a display of TARBELO_XVFB_DISPLAYS).
# Medians with p10 and p90 over N trials; the paired ratio is the median of cli / floor over
# the alternating trials.
#
#   scripts/bench-cli.sh [--trials N] [--lines L]
#
# Defaults: N 15, L 200000; the programs from build/linux and build/windows.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/common.sh
. "$root/scripts/lib/common.sh"
trials=15
lines=200000
# shellcheck disable=SC2034  # read by bench_options
declare -A options=([--trials]=trials [--lines]=lines)
bench_options options words "$0" "$@"
((${#words[@]} == 0)) || { echo "bench: unexpected argument ${words[0]}" >&2; exit 2; }
native_cli=$root/build/linux/tools/cli/tarbelo-cli
native_floor=$root/build/linux/tools/bench/tarbelo-bench-iofloor
wine_cli=$root/build/windows/tools/cli/tarbelo-cli.exe
wine_floor=$root/build/windows/tools/bench/tarbelo-bench-iofloor.exe
for file in "$native_cli" "$native_floor"; do
    [[ -x $file ]] || { echo "bench: $file is missing; build the linux preset first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-bench-cli.XXXXXX")
kinds=(native)
[[ -f $wine_cli && -f $wine_floor ]] && kinds+=(wine)
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    [[ -e $work/desktop/env ]] && bash "$root/scripts/wine-desktop.sh" stop "$work/desktop" || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

python3 - "$work/keys.txt" "$lines" <<'PY'
import random, sys
random.seed(25)
keys = list("0123456789+-*/=.%@nmrsx&|~") + ["{Enter}", "{Back}", "{Del}", "{PgUp}", "{PgDn}", "^c", "^v", "{Esc}",
                                           "{Space}"]
with open(sys.argv[1], "w") as out:
    for _ in range(int(sys.argv[2])):
        out.write("".join(random.choice(keys) for _ in range(random.randint(1, 12))) + "\n")
PY
: >"$work/empty.txt"

if [[ ${kinds[*]} == *wine* ]]; then
    bash "$root/scripts/wine-desktop.sh" start "$work/desktop" >"$work/desktop.log" 2>&1 ||
        { echo "bench: no Wine prefix: $(tail -n 3 "$work/desktop.log")" >&2; kinds=(native); }
fi
# Runs program $2 of kind $1 on file $3, its answers to $work/out; prints the seconds it took.
run() {
    local kind=$1 prog=$2 input=$3; shift 3
    if [[ $kind == wine ]]; then
        # shellcheck source=/dev/null
        (. "$work/desktop/env" && python3 "$root/scripts/bench_time.py" "$work/out" "$input" wine "$prog" "$@")
    else
        python3 "$root/scripts/bench_time.py" "$work/out" "$input" "$prog" "$@"
    fi
}

for kind in "${kinds[@]}"; do
    if [[ $kind == wine ]]; then cli=$wine_cli floor=$wine_floor; else cli=$native_cli floor=$native_floor; fi
    # The floor writes what the driver wrote, per line on average.
    run "$kind" "$cli" "$work/keys.txt" >/dev/null
    bytes=$(( $(stat -c %s "$work/out") / lines ))
    run "$kind" "$floor" "$work/keys.txt" "$bytes" >/dev/null
    echo "bench: $kind: $trials alternating trials of $lines lines, the floor writing $bytes bytes a line" >&2
    for ((i = 0; i < trials; i++)); do
        for p in cli floor; do
            args=(); [[ $p == floor ]] && args=("$bytes")
            prog=$cli; [[ $p == floor ]] && prog=$floor
            full=$(run "$kind" "$prog" "$work/keys.txt" "${args[@]}")
            start=$(run "$kind" "$prog" "$work/empty.txt" "${args[@]}")
            echo "seconds $full start $start" >>"$work/$kind.$p"
        done
    done
done

PYTHONPATH=$root/scripts python3 - "$work" "$lines" "${kinds[@]}" <<'PY'
import statistics, sys
import bench_table
from bench_table import pct
work, lines, kinds = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
rows = []
for kind in kinds:
    rate = {p: [lines / max(r["seconds"] - r["start"], 1e-6) for r in bench_table.fields(f"{work}/{kind}.{p}")]
            for p in ("cli", "floor")}
    cell = lambda v: f"{statistics.median(v):,.0f} ({pct(v, 0.1):,.0f}-{pct(v, 0.9):,.0f}) N={len(v)}"
    paired = statistics.median([a / b for a, b in zip(rate["cli"], rate["floor"])])
    rows.append((f"tarbelo-cli lines/s, {kind}", cell(rate["cli"]), cell(rate["floor"]), f"{paired:.2f}"))
bench_table.print_table(("measure (median, p10-p90)", "tarbelo-cli", "I/O floor", "paired ratio"), rows)
PY
