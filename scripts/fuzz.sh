#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan, UBSan) and runs each one, seeded
# from the repository's own files: for FUZZ_SECONDS seconds each (make fuzz), or for a fixed
# number of inputs each with --runs N (what CI does, so a crash that comes back shows up there).
# Crashing inputs are written under build/fuzz/crashes/; the grown corpora stay in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=""
if [ "${1:-}" = "--runs" ]; then
  runs="${2:?--runs needs a number}"
fi
seconds="${FUZZ_SECONDS:-60}"
jobs="${JOBS:-$(nproc)}"

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "$jobs"

corpus=build/fuzz/corpus
seeds=build/fuzz/seeds
crashes=build/fuzz/crashes
targets=(scenario_parser level_data settings store_open)
rm -rf "$seeds"
for t in "${targets[@]}"; do mkdir -p "$corpus/$t" "$seeds/$t" "$crashes/$t"; done
cp tests/scenarios/*.scn "$seeds/scenario_parser/"
for f in tests/scenarios/common/*.scn; do
  [ -e "$f" ] && cp "$f" "$seeds/scenario_parser/common_$(basename "$f")"
done
cp assets/levels.json "$seeds/level_data/"
cp assets/settings.default.json "$seeds/settings/"
# A store file as play leaves it, written by the game itself.
GROUNDWORKS_DATA_DIR="$PWD/assets" build/fuzz/groundworks run --quiet --store "$seeds/store_open/store.db" fuzz/seeds/store.scn \
  > /dev/null

# The store target writes and syncs a file per input: on a memory file system when there is one.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
for t in "${targets[@]}"; do
  if [ -n "$runs" ]; then
    limit=(-runs="$runs")
    what="$runs inputs"
  else
    limit=(-max_total_time="$seconds")
    what="$seconds s"
  fi
  echo "fuzz: $t ($what)"
  if ! build/fuzz/fuzz_"$t" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$crashes/$t/" "$corpus/$t" "$seeds/$t" 2> "build/fuzz/$t.log"; then
    echo "fuzz: $t FAILED; see build/fuzz/$t.log and $crashes/$t/"
    tail -n 30 "build/fuzz/$t.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "build/fuzz/$t.log" | sed 's/^/  /'
  fi
done
exit $status
