#!/usr/bin/env bash
# Benchmark of the Linux program against floors (a measurement, not a test; it fails only when it
# cannot measure). Each program runs in an X session of its own (scripts/x11-session.sh --tray:
# Xvfb, openbox, tint2, a D-Bus session and the accessibility bus) with mousepad in front, so both
# hold the same hot key (Ctrl+Shift+Space); trials alternate between them. The floor is a bare
# Xlib pop-up shown the same way (tarbelo-bench-x11popup): placed above mousepad's caret, which it
# asks the accessibility bus for as tarbelo does, and once more at the pointer without asking.
#   - hot key -> shown with focus: an XTEST hot key to the pop-up's X window mapped with the X
#     focus (tarbelo-xclock cycle, which also times a digit to the pop-up repainted);
#   - hot key -> shown and painted: to the pop-up window's first DAMAGE; map -> painted: from its
#     MapNotify to that DAMAGE; paints per showing: the drawings into it until it settles (and
#     those covering it all), and those a digit causes;
#   - Enter -> typed into mousepad: hot key, 12*3 typed into the pop-up, then Enter to mousepad's
#     accessible text-changed event carrying 36 (tarbelo-bench-typed);
#   - memory when idle: the proportional set size (Pss of /proc/PID/smaps_rollup) of the hidden
#     pop-up's process, beside a bare Qt 6 widgets program showing one label; and its dirty
#     private pages (Private_Dirty: its heap and what it wrote), which do not move with how many
#     other processes share its libraries, as the PSS of a quiet machine's libraries does;
#   - wake-ups while hidden over S seconds: context switches of all its threads, and CPU time.
# Medians with p10 and p90 over N trials; the paired difference is the median of tarbelo - bare
# over the alternating trials. Without build/linux/platform/linux/tarbelo only the floors are measured.
#
#   scripts/bench-linux.sh [--trials N] [--idle S] [TARBELO]
#
# Defaults: N 30, S 60; the tools from build/linux/tools/bench (the linux preset builds them).
# Environment: TARBELO_XVFB_DISPLAYS as for scripts/x11-session.sh.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/common.sh
. "$root/scripts/lib/common.sh"
trials=30
idle=60
# shellcheck disable=SC2034  # read by bench_options
declare -A options=([--trials]=trials [--idle]=idle)
bench_options options words "$0" "$@"
tarbelo=${words[0]:-$root/build/linux/platform/linux/tarbelo}
tools=$root/build/linux/tools/bench
for tool in tarbelo-xclock tarbelo-bench-x11popup tarbelo-bench-typed tarbelo-bench-qtlabel; do
    [[ -x $tools/$tool ]] || { echo "bench: $tools/$tool is missing; build the linux preset first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-bench-linux.XXXXXX")
# a: tarbelo, b: the bare Xlib pop-up placed at the caret as tarbelo places its own, d: the same
# at the pointer (no caret asked for), c: the bare Qt label (memory and wake-ups only).
progs=(b d c)
[[ -x $tarbelo ]] && progs=(a b d c)
declare -A cmd=([a]=$work/a/bin/tarbelo [b]=$tools/tarbelo-bench-x11popup [c]=$tools/tarbelo-bench-qtlabel
                [d]=$tools/tarbelo-bench-x11popup)
declare -A args=([d]=--pointer)
if [[ -x $tarbelo ]]; then
    # A copy with its settings beside it: this version seen (no first-run box), Enter types the
    # result; the tray icon shown, as users have it.
    mkdir -p "$work/a/bin"
    cp "$tarbelo" "$work/a/bin/tarbelo"
    printf '[System]\nVersion=1022400\n[Function]\nNoDirectEnter=0\n' >"$work/a/bin/tarbelo.Ini"
fi
declare -A pid=() target=()
sessions=()
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    kill "${pid[@]}" "${target[@]}" 2>/dev/null || true
    for p in "${progs[@]}"; do touch "$work/$p/stop" 2>/dev/null || true; done
    wait "${sessions[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs a command in the session of program $1.
in_session() {
    local p=$1; shift
    # shellcheck source=/dev/null
    (. "$work/$p/env" && "$@")
}
# Starts a program in the session of $1 in the background; $! is then its own pid.
launch() {
    local p=$1 log=$2; shift 2
    # shellcheck source=/dev/null
    (. "$work/$p/env" && exec "$@") </dev/null >"$log" 2>&1 &
}

for p in "${progs[@]}"; do
    mkdir -p "$work/$p"
    # The session lasts until its stop file appears.
    bash "$root/scripts/x11-session.sh" --tray -- bash -c '
        declare -px DISPLAY DBUS_SESSION_BUS_ADDRESS ${!XDG_*} >"$0.tmp"
        mv "$0.tmp" "$0"
        until [[ -e $1 ]]; do sleep 0.5; done' "$work/$p/env" "$work/$p/stop" >"$work/$p/session.log" 2>&1 &
    sessions+=($!)
done
for p in "${progs[@]}"; do
    for _ in $(seq 200); do [[ -e $work/$p/env ]] && break; sleep 0.05; done
    [[ -e $work/$p/env ]] || { echo "bench: no X session: $(cat "$work/$p/session.log")" >&2; exit 1; }
done

for p in "${progs[@]}"; do
    : >"$work/$p/typed.txt"
    launch "$p" "$work/$p/mousepad.log" mousepad "$work/$p/typed.txt"
    target[$p]=$!
    # Polled: xdotool's own --sync dies of windows that vanish while it looks.
    for _ in $(seq 200); do
        in_session "$p" xdotool search --onlyvisible --pid "${target[$p]}" >/dev/null 2>&1 && break
        sleep 0.1
    done
    in_session "$p" xdotool search --onlyvisible --pid "${target[$p]}" >/dev/null 2>&1 ||
        { echo "bench: mousepad did not start: $(cat "$work/$p/mousepad.log")" >&2; exit 1; }
    # shellcheck disable=SC2086  # an option or none
    launch "$p" "$work/$p/program.log" "${cmd[$p]}" ${args[$p]:-}
    pid[$p]=$!
done
sleep 2
echo "bench: programs ${progs[*]}, pids ${pid[*]}" >&2

clock() { local p=$1; shift; in_session "$p" timeout 60 "$tools/tarbelo-xclock" "$@"; }
typed() { in_session "$1" timeout 60 "$tools/tarbelo-bench-typed" "${pid[$1]}" "${target[$1]}" "12*3" 36; }
shown=(); for p in "${progs[@]}"; do [[ $p != c ]] && shown+=("$p"); done

# Warm-up, not counted: the first show creates and lays out what later ones reuse.
for p in "${shown[@]}"; do
    for _ in 1 2 3; do clock "$p" cycle "${pid[$p]}" >/dev/null; done
    [[ $p == d ]] && continue
    typed "$p" >/dev/null
    sleep 0.3
    [[ $p == a ]] && in_session "$p" xdotool key ctrl+shift+space
    sleep 0.2
done

echo "bench: $trials alternating trials of hot key, digit, hot key; and of a delivery" >&2
for ((i = 0; i < trials; i++)); do
    for p in "${shown[@]}"; do clock "$p" cycle "${pid[$p]}" >>"$work/$p.cycle"; done
done
for ((i = 0; i < trials; i++)); do
    for p in "${shown[@]}"; do
        [[ $p == d ]] && continue
        typed "$p" >>"$work/$p.typed"
        # tarbelo shows its pop-up again after a delivery, the floor does not: hide it.
        sleep 0.3
        [[ $p == a ]] && in_session "$p" xdotool key ctrl+shift+space
        sleep 0.2
    done
done

pss_kb() { awk '/^Pss:/ {p = $2} /^Private_Dirty:/ {d = $2} END {print p, "dirty_kb", d}' "/proc/$1/smaps_rollup"; }
cpu_ticks() { cut -d')' -f2 "/proc/$1/stat" | awk '{print $12 + $13}'; }
switches() { cat "/proc/$1/task/"*/status | awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s}'; }

sleep 1
echo "bench: all idle (pop-ups hidden) for $idle s" >&2
declare -A cpu0 sw0
for p in "${progs[@]}"; do
    echo "pss_kb $(pss_kb "${pid[$p]}")" >"$work/$p.memory"
    cpu0[$p]=$(cpu_ticks "${pid[$p]}"); sw0[$p]=$(switches "${pid[$p]}")
done
sleep "$idle"
hz=$(getconf CLK_TCK)
for p in "${progs[@]}"; do
    echo "cpu_ms $((($(cpu_ticks "${pid[$p]}") - cpu0[$p]) * 1000 / hz)) switches $(($(switches "${pid[$p]}") - sw0[$p]))" >"$work/$p.idle"
done

PYTHONPATH=$root/scripts python3 - "$work" "$idle" <<'EOF'
import os, statistics, sys
import bench_table
from bench_table import pct
work, idle = sys.argv[1], sys.argv[2]

def fields(name):
    path = f"{work}/{name}"
    return bench_table.fields(path) if os.path.exists(path) else []

def cell(v):
    return f"{statistics.median(v):.1f} ({pct(v, 0.1):.1f}-{pct(v, 0.9):.1f}) N={len(v)}" if v else "-"

rows = []
for label, key, file in [("hot key -> shown with focus (ms)", "shown_focus", "cycle"),
                         ("hot key -> shown and painted, first DAMAGE (ms)", "first_paint", "cycle"),
                         ("map -> first paint (ms)", "map_to_paint", "cycle"),
                         ("digit -> pop-up repainted (ms)", "repaint", "cycle"),
                         ("Enter -> 36 typed into mousepad (ms)", "typed", "typed")]:
    va, vb, vd = ([r[key] for r in fields(p + "." + file)] for p in "abd")
    paired = lambda v: f"{statistics.median([x - y for x, y in zip(va, v)]):+.2f} ms" if va and v else "-"
    rows.append((label, cell(va), cell(vb), cell(vd), "-", f"{paired(vb)} (at the pointer {paired(vd)})"))
def counts(p, key):
    v = [r[key] for r in fields(p + ".cycle")]
    return f"{statistics.median(v):.0f} (max {max(v):.0f})" if v else "-"
for label, key, full in [("paints per showing (of them full)", "paints", "full_paints"),
                         ("paints per digit (of them full)", "repaint_paints", "repaint_full")]:
    rows.append((label, *[f"{counts(p, key)} ({counts(p, full)})" for p in "abd"], "-", "-"))
mem = {p: fields(f"{p}.memory")[0]["pss_kb"] / 1024 if fields(f"{p}.memory") else None for p in "abcd"}
show = lambda m: f"{m:.1f}" if m is not None else "-"
rows.append(("memory when idle, PSS (MB)", show(mem["a"]), show(mem["b"]), show(mem["d"]), show(mem["c"]),
             f"{mem['a'] - mem['c']:+.1f} MB vs Qt label" if mem["a"] and mem["c"] else "-"))
mem = {p: fields(f"{p}.memory")[0]["dirty_kb"] / 1024 if fields(f"{p}.memory") else None for p in "abcd"}
rows.append(("memory when idle, private dirty (MB)", show(mem["a"]), show(mem["b"]), show(mem["d"]),
             show(mem["c"]), f"{mem['a'] - mem['c']:+.1f} MB vs Qt label" if mem["a"] and mem["c"] else "-"))
idle_rows = {p: fields(f"{p}.idle")[0] if fields(f"{p}.idle") else None for p in "abcd"}
show = lambda r: f"{r['switches']:.0f} / {r['cpu_ms']:.0f} ms" if r else "-"
rows.append((f"hidden {idle} s: context switches / CPU", show(idle_rows["a"]), show(idle_rows["b"]),
             show(idle_rows["d"]), show(idle_rows["c"]), "-"))

bench_table.print_table(
    ("measure (median, p10-p90)", "tarbelo", "bare Xlib, at the caret", "bare Xlib, at the pointer",
     "bare Qt label", "paired difference (vs at the caret)"), rows)
EOF
