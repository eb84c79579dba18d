#!/usr/bin/env bash
# Benchmark of the calculator inside fcitx5 (a measurement, not a test; it fails only when it
# cannot measure). Two X sessions of their own (scripts/fcitx5-session.sh: Xvfb, openbox, a D-Bus
# session), each with fcitx5 and mousepad in front talking to it (GTK_IM_MODULE=fcitx): in "with"
# fcitx5 runs the addon from the build tree, in "without" the same fcitx5 has it disabled.
#   - CPU per key with the calculator closed: N keys typed into mousepad through XTEST, in batches
#     of B alternating between the two sessions; fcitx5's run time per key (press and release),
#     from its threads' schedstat and from utime+stime of /proc/PID/stat (in clock ticks);
#   - hot key -> panel shown at the caret: the hot key's last key pressed to fcitx5's panel window
#     mapped and drawn (its first DAMAGE), against fcitx5's own Quick Phrase opened by its
#     trigger key (Super+grave), in the same session; T alternating trials; Quick Phrase in the
#     session without the addon too, which keeps the two fcitx5 doing the same work;
#   - memory: fcitx5's proportional set size (Pss of /proc/PID/smaps_rollup), its resident and
#     its private memory, once mousepad is connected and again after all the keys and panels.
#   - with --callgrind K, instead of all that: the instructions the addon runs per key event with
#     the calculator closed, read exactly (fcitx5 under valgrind's callgrind, K keys, a key every
#     20 ms): the addon's event watchers' inclusive cost against fcitx5's whole cost for the same
#     keys. Its share times the CPU per key above is the addon's time, free of the machine's noise.
# Medians with p10 and p90; the paired difference is the median of with - without over the
# alternating batches (or trials). The machine's load (uptime) is printed with the table.
#
#   scripts/bench-fcitx5.sh [--keys N] [--batch B] [--interval US] [--trials T] [--callgrind K] [BUILD_DIR]
#
# Defaults: N 10000, B 500, a key every US 2000 µs, T 40; BUILD_DIR build/linux (its addon and
# tools/bench/tarbelo-bench-imeclock). Environment: TARBELO_XVFB_DISPLAYS as for
# scripts/x11-session.sh.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/common.sh
. "$root/scripts/lib/common.sh"
keys=10000
batch=500
interval=2000
trials=40
callgrind=0
# shellcheck disable=SC2034  # read by bench_options
declare -A options=([--keys]=keys [--batch]=batch [--interval]=interval [--trials]=trials [--callgrind]=callgrind)
bench_options options words "$0" "$@"
build=$(realpath "${words[0]:-$root/build/linux}")
clock=$build/tools/bench/tarbelo-bench-imeclock
for file in "$clock" "$build/fcitx5/lib/libtarbelo.so"; do
    [[ -e $file ]] || { echo "bench: $file is missing; build the linux preset first" >&2; exit 1; }
done
((batch > 0 && keys >= batch)) || { echo "bench: --batch must be between 1 and --keys" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-bench-fcitx5.XXXXXX")
sides=(with without)
declare -A session_args=([with]='' [without]=--without-addon)
wrapper=
if ((callgrind)); then
    command -v valgrind >/dev/null || { echo "bench: valgrind is missing (scripts/setup.sh installs it)" >&2; exit 1; }
    sides=(with)
    wrapper="valgrind --tool=callgrind --callgrind-out-file=$work/callgrind.out.%p"
fi
declare -A fcitx5=() editor=()
sessions=()
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    kill "${editor[@]}" 2>/dev/null || true
    for s in "${sides[@]}"; do touch "$work/$s/stop" 2>/dev/null || true; done
    wait "${sessions[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

in_session() {
    local s=$1; shift
    # shellcheck source=/dev/null
    (. "$work/$s/env" && "$@")
}

for s in "${sides[@]}"; do
    mkdir -p "$work/$s"
    # The session lasts until its stop file appears.
    # shellcheck disable=SC2086  # an option or none
    TARBELO_FCITX5_WRAPPER=$wrapper bash "$root/scripts/fcitx5-session.sh" ${session_args[$s]} "$build" -- bash -c '
        [[ -z ${TARBELO_FCITX5_UNAVAILABLE:-} ]] || { echo "$TARBELO_FCITX5_UNAVAILABLE" >&2; exit 1; }
        declare -px DISPLAY DBUS_SESSION_BUS_ADDRESS HOME GTK_IM_MODULE QT_IM_MODULE XMODIFIERS \
            TARBELO_FCITX5_PID ${!XDG_*} >"$0.tmp"
        mv "$0.tmp" "$0"
        until [[ -e $1 ]]; do sleep 0.5; done' "$work/$s/env" "$work/$s/stop" >"$work/$s/session.log" 2>&1 &
    sessions+=($!)
done
for s in "${sides[@]}"; do
    wait_for 30 test -e "$work/$s/env" || { echo "bench: no fcitx5 session: $(cat "$work/$s/session.log")" >&2; exit 1; }
    fcitx5[$s]=$(in_session "$s" printenv TARBELO_FCITX5_PID)
done

for s in "${sides[@]}"; do
    : >"$work/$s/typed.txt"
    # shellcheck source=/dev/null
    (. "$work/$s/env" && GSETTINGS_BACKEND=memory exec mousepad --disable-server "$work/$s/typed.txt") \
        </dev/null >"$work/$s/mousepad.log" 2>&1 &
    editor[$s]=$!
    wait_for 20 in_session "$s" xdotool search --onlyvisible --pid "${editor[$s]}" >/dev/null 2>&1 ||
        { echo "bench: mousepad did not start: $(cat "$work/$s/mousepad.log")" >&2; exit 1; }
done
# Its text field talks to fcitx5 once it has the focus.
sleep 1
if ((callgrind)); then
    pid=${fcitx5[with]}
    imeclock() { in_session with timeout 600 "$clock" "$@"; }
    imeclock keys "$pid" 50 20000 >/dev/null
    callgrind_control --zero "$pid" >/dev/null 2>&1
    echo "bench: $callgrind keys into fcitx5 $pid under callgrind, a key every 20 ms" >&2
    imeclock keys "$pid" "$callgrind" 20000 >/dev/null || { echo "bench: the keys failed" >&2; exit 1; }
    callgrind_control --dump "$pid" >/dev/null 2>&1
    dump=$work/callgrind.out.$pid.1
    [[ -e $dump ]] || { echo "bench: callgrind wrote no dump" >&2; exit 1; }
    # The watchers are the addon's entry points for events: their std::function thunks, each
    # with the addon's name in its type, do not call one another. A thunk's rows (one a source
    # file its inlined code came from) share out its inclusive cost, so they add up.
    callgrind_annotate --inclusive=yes --threshold=100 "$dump" | python3 -c '
import re, sys
keys = int(sys.argv[1])
total = addon = 0
for line in sys.stdin:
    m = re.match(r"\s*([\d,]+)\s+(?:\([^)]*\)\s+)?(.*)", line)
    if not m:
        continue
    ir, name = int(m.group(1).replace(",", "")), m.group(2)
    if "PROGRAM TOTALS" in name:
        total = ir
    elif "_M_invoke" in name and "tarbelo" in name and "fcitx::Event" in name:
        addon += ir
if not total:
    sys.exit("bench: no totals in the dump")
events = 2 * keys
print("| measure (callgrind, %d keys: presses and releases) | instructions per key event |" % keys)
print("|---|---|")
print("| fcitx5, all of it | %.0f |" % (total / events))
print("| the addon (its event watchers, inclusive) | %.1f |" % (addon / events))
print("| the addon'"'"'s share of fcitx5'"'"'s work per key | %.3f %% |" % (100 * addon / total))
' "$callgrind"
    exit 0
fi
echo "bench: fcitx5 ${fcitx5[with]} with the addon, ${fcitx5[without]} without it" >&2
echo "load before: $(uptime)" >"$work/load"

memory() {
    local label=$1 s
    for s in "${sides[@]}"; do
        awk -v label="$label" '/^(Pss|Rss|Private_Clean|Private_Dirty):/ {v[$1] = $2}
            END {print label "_pss", v["Pss:"], label "_rss", v["Rss:"], label "_private", v["Private_Clean:"] + v["Private_Dirty:"]}' \
            "/proc/${fcitx5[$s]}/smaps_rollup" >>"$work/$s.memory"
    done
}
memory start

imeclock() { local s=$1; shift; in_session "$s" timeout 120 "$clock" "$@"; }

# Warm-up, not counted; then the batches, the order swapped each round against any drift.
for s in "${sides[@]}"; do imeclock "$s" keys "${fcitx5[$s]}" 100 "$interval" >/dev/null; done
echo "bench: $keys keys each in batches of $batch, a key every $interval µs" >&2
for ((done_ = 0, round = 0; done_ < keys; done_ += batch, round++)); do
    order=("${sides[@]}")
    ((round % 2)) && order=(without with)
    for s in "${order[@]}"; do
        imeclock "$s" keys "${fcitx5[$s]}" "$batch" "$interval" >>"$work/$s.keys" ||
            { echo "bench: a batch of keys failed in the session $s" >&2; exit 1; }
    done
done

# The panel trials: the calculator's hot key opens and closes it; Quick Phrase closes on Escape.
declare -A open=([calc]=ctrl+shift+space [quick]=super+grave) close=([calc]=ctrl+shift+space [quick]=Escape)
panel() {
    local s=$1 what=$2
    imeclock "$s" panel "${fcitx5[$s]}" "${open[$what]}" "${close[$what]}"
}
runs=("with calc" "with quick" "without quick")
for run in "${runs[@]}"; do
    # shellcheck disable=SC2086  # two words
    for _ in 1 2 3; do panel $run >/dev/null || { echo "bench: the panel of $run did not show" >&2; exit 1; }; done
done
echo "bench: $trials alternating trials of the calculator's and Quick Phrase's panels" >&2
for ((i = 0; i < trials; i++)); do
    for run in "${runs[@]}"; do
        # shellcheck disable=SC2086  # two words
        panel $run >>"$work/${run// /.}.panel" || { echo "bench: a trial of $run failed" >&2; exit 1; }
    done
done
memory end
echo "load after: $(uptime)" >>"$work/load"

PYTHONPATH=$root/scripts python3 - "$work" "$(getconf CLK_TCK)" <<'EOF'
import statistics, sys
import bench_table
from bench_table import pct
work, hz = sys.argv[1], int(sys.argv[2])

def cell(v, digits=2):
    return f"{statistics.median(v):.{digits}f} ({pct(v, 0.1):.{digits}f}-{pct(v, 0.9):.{digits}f})"

def paired(a, b, unit, digits=2):
    return f"{statistics.median([x - y for x, y in zip(a, b)]):+.{digits}f} {unit}"

keys = {s: bench_table.fields(f"{work}/{s}.keys") for s in ("with", "without")}
per_key = {s: [r["cpu_ns"] / r["keys"] / 1000 for r in keys[s]] for s in keys}
total = {s: sum(r["keys"] for r in keys[s]) for s in keys}
ticks = {s: sum(r["ticks"] for r in keys[s]) / hz * 1e6 / total[s] for s in keys}
rows = [(f"CPU per key, calculator closed (µs; {len(per_key['with'])} batches of {keys['with'][0]['keys']:.0f})",
         cell(per_key["with"]), cell(per_key["without"]), paired(per_key["with"], per_key["without"], "µs")),
        (f"CPU per key, utime+stime over all {total['with']:.0f} keys (µs)", f"{ticks['with']:.2f}",
         f"{ticks['without']:.2f}", f"{ticks['with'] - ticks['without']:+.2f} µs")]
memory = {s: {k: v for row in bench_table.fields(f"{work}/{s}.memory") for k, v in row.items()} for s in ("with", "without")}
for phase, when in (("start", "mousepad connected"), ("end", "after the keys and panels")):
    for kind, name in (("pss", "PSS"), ("rss", "RSS"), ("private", "private")):
        w, wo = memory["with"][f"{phase}_{kind}"] / 1024, memory["without"][f"{phase}_{kind}"] / 1024
        rows.append((f"fcitx5's {name}, {when} (MB)", f"{w:.2f}", f"{wo:.2f}", f"{w - wo:+.2f} MB"))
bench_table.print_table(("measure (median, p10-p90)", "fcitx5 with the addon", "fcitx5 without it",
                         "difference (paired: median of with - without)"), rows)
print()

runs = ("with.calc", "with.quick", "without.quick")
panels = {run: bench_table.fields(f"{work}/{run}.panel") for run in runs}
rows = []
for label, key in (("hot key -> panel mapped (ms)", "map"), ("hot key -> panel drawn, first DAMAGE (ms)", "drawn")):
    calc, quick, alone = ([r[key] for r in panels[run]] for run in runs)
    rows.append((f"{label}, N={len(calc)}", cell(calc, 3), cell(quick, 3), cell(alone, 3),
                 paired(calc, quick, "ms", 3), paired(quick, alone, "ms", 3)))
where = [statistics.median(r[k] for r in panels[run]) for run in runs for k in ("x", "y")]
rows.append(("panel's top left (median x,y)", "%d,%d" % tuple(where[0:2]), "%d,%d" % tuple(where[2:4]),
             "%d,%d" % tuple(where[4:6]), "-", "-"))
bench_table.print_table(("measure (median, p10-p90)", "calculator", "Quick Phrase, same fcitx5",
                         "Quick Phrase, fcitx5 without the addon", "paired: calculator - Quick Phrase",
                         "paired: Quick Phrase with - without"), rows)
print()
print(open(f"{work}/load").read(), end="")
EOF
