#!/usr/bin/env bash
# Benchmark of the Windows build under Wine against a bare Win32 pop-up (a measurement, not a
# test; it fails only when it cannot measure). Each program runs in a Wine desktop of its own (own
# prefix, own Xvfb display) with notepad in front; trials alternate between the two. Keys go in
# through XTEST and the clock is the X events of the program's own windows (tarbelo-xclock):
#   - hot key -> shown with focus: to the pop-up's X window mapped and holding the X focus;
#   - hot key -> first change: to the first event of any X window of the program;
#   - key -> repainted: a digit in the shown pop-up to the first DAMAGE of its window;
#   - warm start -> hot key answered: from fork of `wine prog.exe` (prefix booted, files cached) to
#     the pop-up mapped by a hot key pressed every POLL ms (late by at most POLL ms);
#   - private memory when idle and hidden: Private_Clean + Private_Dirty of /proc/PID/smaps_rollup
#     (and RssAnon) of the program's own process, without Wine's service processes, beside the
#     other floor (the bare pop-up with a tray icon, or without, whichever BARE_EXE is not); and of
#     it the pages of the program's own image (ImageBase to ImageBase + SizeOfImage), which Windows
#     maps shared from the file but for those written: what a Windows user sees as private is
#     about the first less the second; the image's size in the file;
#   - idle while hidden for S seconds: utime+stime and context switches of all its threads;
#   - growth over CYCLES more show/hide cycles after the first CYCLES: private memory, threads,
#     open file descriptors;
#   - focus over F show/hide cycles: showings whose window mapped without the X keyboard focus
#     (the user's keys would go elsewhere), and presses after a showing that did not hide it
#     (under Wine a hot key pressed some 20 ms after the window took the focus now and then
#     arrives as plain keys, for the bare pop-up too; one more press hides it and the run goes on).
# A step that fails is reported and the others go on: the table shows every row measured, and the
# exit code is 1 when any step failed. Medians with p10 and p90 over N trials; the ratio is
# tarbelo / bare of the medians, the paired ratio the median of tarbelo / bare over the
# alternating trials (steadier on a shared machine).
#
#   scripts/bench-win32.sh [--trials N] [--idle S] [--cycles C] [--focus-cycles F] [--poll MS]
#                          [TARBELO_EXE [BARE_EXE [XCLOCK]]]
#
# Defaults: N 40, S 60, C 100, F 1000, MS 2; build/windows/tarbelo.exe,
# build/windows/tools/bench/tarbelo-bench-popup.exe and build/linux/tools/bench/tarbelo-xclock
# (the windows and linux presets build them). Given build/windows/tools/bench/tarbelo-bench-popup-tray.exe
# as BARE_EXE, the floor also has the duties the calculator's start-up must finish before its hot
# key (a hidden owner window and a tray icon), which tells their cost from that of the rest.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/common.sh
. "$root/scripts/lib/common.sh"
trials=40
idle=60
cycles=100
focus_cycles=1000
poll=2
# shellcheck disable=SC2034  # read by bench_options
declare -A options=([--trials]=trials [--idle]=idle [--cycles]=cycles [--focus-cycles]=focus_cycles [--poll]=poll)
bench_options options args "$0" "$@"
tarbelo=$(realpath "${args[0]:-$root/build/windows/tarbelo.exe}")
bare=$(realpath "${args[1]:-$root/build/windows/tools/bench/tarbelo-bench-popup.exe}")
xclock=$(realpath "${args[2]:-$root/build/linux/tools/bench/tarbelo-xclock}")
for file in "$tarbelo" "$bare" "$xclock"; do
    [[ -f $file ]] || { echo "bench: $file is missing; build the windows and linux presets first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-bench.XXXXXX")
# c, the other floor, is measured idle only.
other=$root/build/windows/tools/bench/tarbelo-bench-popup-tray.exe
[[ $(basename "$bare") == "$(basename "$other")" ]] && other=$root/build/windows/tools/bench/tarbelo-bench-popup.exe
progs=(a b)
[[ -f $other ]] && progs=(a b c)
timed=(a b)
declare -A exe=([a]=tarbelo.exe [b]=bare-popup.exe [c]=$(basename "$other")) pid=()
# shellcheck source=scripts/bench-desktops.sh
. "$root/scripts/bench-desktops.sh"
clock() { local p=$1; shift; in_desktop "$p" timeout 600 "$xclock" "$@"; }
# A failed step is told and remembered; the steps after it still run.
failed=0
step_failed() { echo "bench: $*" >&2; failed=1; }

start_desktops
mkdir "$work/a/app" "$work/b/app"
cp "$tarbelo" "$work/a/app/tarbelo.exe"
cp "$bare" "$work/b/app/bare-popup.exe"
[[ -f $other ]] && mkdir "$work/c/app" && cp "$other" "$work/c/app/${exe[c]}"
# The version as the program writes it after its first start: no first-run about box here.
printf '[System]\r\nVersion=1022400\r\n' >"$work/a/app/tarbelo.Ini"

launch() {
    local p=$1
    in_desktop "$p" wine "$work/$p/app/${exe[$p]}" </dev/null >>"$work/$p/wine.log" 2>&1 &
    pid[$p]=$(clock "$p" find "${exe[$p]}" 30000) || { echo "bench: ${exe[$p]} made no window" >&2; exit 1; }
}
for p in "${progs[@]}"; do
    in_desktop "$p" wine notepad </dev/null >"$work/$p/notepad.log" 2>&1 &
    clock "$p" find notepad.exe 30000 >/dev/null || { echo "bench: notepad did not start" >&2; exit 1; }
    launch "$p"
done
echo "bench: tarbelo.exe pid ${pid[a]} on $(in_desktop a printenv DISPLAY), bare pop-up pid ${pid[b]} on $(in_desktop b printenv DISPLAY)" >&2

# Warm-up, not counted (the idle floor too: its memory is measured after showings as well).
for p in "${progs[@]}"; do for _ in 1 2 3; do clock "$p" cycle "${pid[$p]}" >/dev/null || true; done; done

echo "bench: $trials alternating trials of hot key, digit, hot key" >&2
for ((i = 0; i < trials; i++)); do
    for p in "${timed[@]}"; do
        # A failed trial keeps its line, so trial i of the two programs stay paired.
        clock "$p" cycle "${pid[$p]}" >>"$work/$p.cycle" ||
            { echo "failed 1" >>"$work/$p.cycle"; step_failed "trial $((i + 1)) of ${exe[$p]} failed"; }
    done
done

private_kb() { awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' "/proc/$1/smaps_rollup"; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
cpu_ticks() { cut -d')' -f2 "/proc/$1/stat" | awk '{print $12 + $13}'; }
switches() { cat "/proc/$1/task/"*/status | awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s}'; }
threads() { ls "/proc/$1/task" | wc -l; }
fds() { ls "/proc/$1/fd" | wc -l; }

sleep 1
for p in "${progs[@]}"; do
    echo "private_kb $(private_kb "${pid[$p]}") rss_anon_kb $(status_kb "${pid[$p]}" RssAnon)" \
         "$(python3 "$root/scripts/bench_image.py" "$work/$p/app/${exe[$p]}" "${pid[$p]}")" \
         "file_kb $(($(stat -c %s "$work/$p/app/${exe[$p]}") / 1024))" >>"$work/$p.memory"
done

echo "bench: both hidden and idle for $idle s" >&2
declare -A cpu0 sw0
for p in "${timed[@]}"; do cpu0[$p]=$(cpu_ticks "${pid[$p]}"); sw0[$p]=$(switches "${pid[$p]}"); done
sleep "$idle"
hz=$(getconf CLK_TCK)
for p in "${timed[@]}"; do
    echo "cpu_ms $((($(cpu_ticks "${pid[$p]}") - cpu0[$p]) * 1000 / hz)) switches $(($(switches "${pid[$p]}") - sw0[$p]))" >>"$work/$p.idle"
done

echo "bench: 2 x $cycles show/hide cycles" >&2
snapshot() { echo "$(private_kb "$1") $(threads "$1") $(fds "$1")"; }
for p in "${timed[@]}"; do
    clock "$p" cycles "${pid[$p]}" "$cycles" || { step_failed "the first $cycles cycles of ${exe[$p]} failed"; continue; }
    sleep 0.5
    before=$(snapshot "${pid[$p]}")
    clock "$p" cycles "${pid[$p]}" "$cycles" || { step_failed "the second $cycles cycles of ${exe[$p]} failed"; continue; }
    sleep 0.5
    echo "$before $(snapshot "${pid[$p]}")" >>"$work/$p.growth"
done

echo "bench: 2 x $focus_cycles show/hide cycles, each showing checked for the focus" >&2
for p in "${timed[@]}"; do
    clock "$p" focus "${pid[$p]}" "$focus_cycles" >>"$work/$p.focus" 2>>"$work/$p.focus.log" ||
        step_failed "the focus cycles of ${exe[$p]} failed: $(tail -n 1 "$work/$p.focus.log")"
    grep -h 'without the focus\|did not hide' "$work/$p.focus.log" | sed "s/^/bench: ${exe[$p]}: /" >&2 || true
done

# Warm starts need the running instances gone: the hot key would be taken.
for p in "${progs[@]}"; do
    kill "${pid[$p]}"
    for _ in $(seq 100); do kill -0 "${pid[$p]}" 2>/dev/null || break; sleep 0.1; done
done
echo "bench: $trials alternating warm starts" >&2
for p in "${timed[@]}"; do clock "$p" start "$poll" -- wine "$work/$p/app/${exe[$p]}" >/dev/null; done
for ((i = 0; i < trials; i++)); do
    for p in "${timed[@]}"; do
        clock "$p" start "$poll" -- wine "$work/$p/app/${exe[$p]}" >>"$work/$p.start" 2>>"$work/$p/wine.log" ||
            { echo "failed 1" >>"$work/$p.start"; step_failed "warm start $((i + 1)) of ${exe[$p]} failed"; }
    done
done

PYTHONPATH=$root/scripts python3 - "$work" "$trials" "$idle" "$cycles" "$poll" "$focus_cycles" <<'EOF'
import os, statistics, sys
import bench_table
from bench_table import pct
work, trials, idle, cycles, poll, focus_cycles = sys.argv[1], *sys.argv[2:]

def fields(name):
    # A step that failed left its file short or missing: its rows say what was measured.
    path = f"{work}/{name}"
    return bench_table.fields(path) if os.path.exists(path) else []

def values(key, file):
    return [r.get(key) for r in fields(file)]

def timed(v):
    v = [x for x in v if x is not None]
    if not v:
        return None
    return statistics.median(v), pct(v, 0.1), pct(v, 0.9), len(v)

missing = "not measured"
rows = []
for label, key, file in [
    ("hot key -> shown with focus (ms)", "shown_focus", "cycle"),
    ("hot key -> first change of its X window (ms)", "first_change", "cycle"),
    ("key in the pop-up -> repainted (ms)", "repaint", "cycle"),
    (f"warm start -> hot key answered (ms, poll {poll})", "answered", "start"),
]:
    va, vb = values(key, "a." + file), values(key, "b." + file)
    a, b = timed(va), timed(vb)
    cell = lambda m: f"{m[0]:.1f} ({m[1]:.1f}-{m[2]:.1f})" if m else missing
    # Trials alternate, so trial i of each ran under the same load: the median of these ratios
    # is not moved by a load that comes and goes over the run, as the ratio of medians is.
    paired = [x / y for x, y in zip(va, vb) if x is not None and y]
    rows.append((f"{label}, N={a[3] if a else 0}/{b[3] if b else 0}", cell(a), cell(b), "-",
                 f"{a[0] / b[0]:.2f}" if a and b and b[0] else "-",
                 f"{statistics.median(paired):.2f}" if paired else "-"))

def first(name):
    rows = fields(name)
    return rows[0] if rows else None

mem = {p: first(f"{p}.memory") for p in "abc"}
for key, label in [("private_kb", "private memory, idle (kB)"), ("image_private_kb", "of it the image's pages (kB)"),
                   ("rss_anon_kb", "RssAnon, idle (kB)"), ("file_kb", "image file (kB)")]:
    cells = [f"{mem[p][key]:.0f}" if mem[p] else "-" for p in "abc"]
    ratio = f"{mem['a'][key] / mem['b'][key]:.2f}" if mem["a"] and mem["b"] and mem["b"][key] else "-"
    over = "; ".join(f"{mem['a'][key] - mem[p][key]:+.0f} kB vs {n}" for p, n in (("b", "bare"), ("c", "other"))
                     if mem["a"] and mem[p])
    rows.append((label, *cells, ratio, over or "-"))
if mem["a"]:
    rows.append(("private less the image's pages (kB), about what Windows shows",
                 *[f"{mem[p]['private_kb'] - mem[p]['image_private_kb']:.0f}" if mem[p] else "-" for p in "abc"],
                 "-", "-"))
idle_rows = {p: first(f"{p}.idle") for p in "ab"}
rows.append((f"idle while hidden, {idle} s: CPU ms / context switches",
             *[f"{idle_rows[p]['cpu_ms']:.0f} / {idle_rows[p]['switches']:.0f}" if idle_rows[p] else missing
               for p in "ab"], "-", "-", "-"))
growth = {}
for p in "ab":
    path = f"{work}/{p}.growth"
    w = [float(x) for x in open(path).read().split()] if os.path.exists(path) else []
    growth[p] = f"{w[3] - w[0]:+.0f} kB, {w[4] - w[1]:+.0f} thr, {w[5] - w[2]:+.0f} fd" if len(w) == 6 else missing
rows.append((f"{cycles} more show/hide cycles after the first {cycles}", growth["a"], growth["b"], "-", "-", "-"))
focus = {p: first(f"{p}.focus") for p in "ab"}
for key, label in [("lost_focus", "showings without the focus"), ("not_hidden", "presses after one that showed, not hid")]:
    rows.append((f"{label}, of {focus_cycles} cycles",
                 *[f"{focus[p][key]:.0f}" if focus[p] else missing for p in "ab"], "-", "-", "-"))

bench_table.print_table(("measure (median, p10-p90)", "tarbelo", "bare pop-up", "other floor (idle only)", "ratio",
                         "paired ratio (memory: difference)"), rows)
EOF
exit "$failed"
