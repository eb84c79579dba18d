#!/usr/bin/env bash
# Runs the libFuzzer targets (the fuzz preset: clang, ASan, UBSan), all at once, each for the
# given seconds, then merges what each found into its checked-in corpus, minimized.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]   fuzz (default 60 s, every target)
#   bash scripts/fuzz.sh --replay                 run each corpus once through the fuzz build
#   bash scripts/fuzz.sh --coverage               line coverage of the corpus replays (llvm-cov)
#
# Working corpora, logs and new faults go to build/fuzz/run/<target>/; a fault's input is
# build/fuzz/run/<target>/crash-*. Once its fault is mended, check the input in under
# tests/fuzz/corpus/<target>/ so that the replay keeps it mended.
set -euo pipefail
cd "$(dirname "$0")/.."
targets_all=(ini_file settings_startup entry_parser key_script placement)
corpus_root=tests/fuzz/corpus
run_root=build/fuzz/run
bin=build/fuzz/tests/fuzz

build_fuzz() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$(nproc)" >/dev/null
}

# Settings files hold a few thousand bytes at most; scripts and entries are shorter.
max_len() { case $1 in ini_file|settings_startup) echo 8192 ;; *) echo 4096 ;; esac; }

if [[ ${1:-} == --replay ]]; then
  build_fuzz
  status=0
  for t in "${targets_all[@]}"; do
    if ! log=$("$bin/fuzz_$t" -runs=0 "$corpus_root/$t" 2>&1); then
      tail -40 <<<"$log"
      status=1
    fi
    echo "fuzz replay $t: $(grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' <<<"$log" | tail -1)"
  done
  exit $status
fi

if [[ ${1:-} == --coverage ]]; then
  out=build/fuzz-coverage
  cmake --preset fuzz-coverage >/dev/null
  cmake --build --preset fuzz-coverage -j "$(nproc)" >/dev/null
  rm -rf "$out/profiles"; mkdir -p "$out/profiles"
  objects=()
  for t in "${targets_all[@]}"; do
    LLVM_PROFILE_FILE="$out/profiles/$t.profraw" "$out/tests/fuzz/replay_$t" "$corpus_root/$t" >/dev/null
    objects+=(-object "$out/tests/fuzz/replay_$t")
  done
  llvm-profdata-14 merge -sparse "$out"/profiles/*.profraw -o "$out/profiles/all.profdata"
  # The code under test: the product's sources, not the targets or the system's headers.
  llvm-cov-14 report "${objects[@]:1}" -instr-profile="$out/profiles/all.profdata" \
    -ignore-filename-regex='(^/usr/|tests/)' | tee "$out/coverage.txt"
  exit 0
fi

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=("${targets_all[@]}")
build_fuzz

pids=()
for t in "${targets[@]}"; do
  work="$run_root/$t"
  mkdir -p "$work/corpus" "$corpus_root/$t"
  cp -n "$corpus_root/$t"/* "$work/corpus/" 2>/dev/null || true
  "$bin/fuzz_$t" "$work/corpus" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 \
    -rss_limit_mb=2048 -use_value_profile=1 -print_final_stats=1 -artifact_prefix="$work/" \
    >"$work/fuzz.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

for t in "${targets[@]}"; do
  work="$run_root/$t"
  merged="$work/merged"
  rm -rf "$merged"; mkdir -p "$merged"
  # Minimized on edges alone (no value profile, no hit counts): the checked-in corpus stays small.
  "$bin/fuzz_$t" -merge=1 -use_counters=0 -max_len="$(max_len "$t")" -timeout=10 "$merged" "$corpus_root/$t" "$work/corpus" \
    >"$work/merge.log" 2>&1 || status=1
  if [[ -n $(ls -A "$merged") ]]; then
    rm -f "$corpus_root/$t"/*
    cp "$merged"/* "$corpus_root/$t/"
  fi
  runs=$(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/fuzz.log" | awk '{print $2}')
  last=$(grep -E '^#[0-9]+' "$work/fuzz.log" | grep -E 'cov:' | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
  faults=$(ls "$work" | grep -cE '^(crash|leak|timeout|oom)-' || true)
  echo "$t: ${runs:-?} runs, ${last:-no coverage line}, corpus $(ls "$corpus_root/$t" | wc -l) files, faults $faults"
done
exit $status
