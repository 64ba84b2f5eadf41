#!/usr/bin/env bash
# Batch benchmark: the wall time of `gustlife batch` over 10,000 generated answer files
# (tools/random_answers.py, realistic flights, a fixed seed), on all cores and on one, with the
# CSV table going to /dev/null. Prints the time of each and their ratio.
#
# Build, then run (from the top of the work tree):
#   cmake --preset bench && cmake --build --preset bench
#   bench/batch_run.sh build-bench
# or name the program:  bench/batch_run.sh path/to/gustlife
#
# Settings from the environment: COUNT answer files (default 10000), SEED (1), RUNS timed runs of
# each (5), JOBS the threads of the first timing (default: the number of cores). With hyperfine
# installed the runs are its runs (one warm-up, median and spread); without it, the median of
# RUNS runs timed with `date`. This script builds nothing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ $# -eq 1 && -d $1 ]]; then
  gustlife=$1/gustlife
elif [[ $# -eq 1 ]]; then
  gustlife=$1
else
  echo "usage: $0 BUILD_DIR | GUSTLIFE" >&2
  exit 2
fi
[[ -x $gustlife ]] || { echo "$0: not an executable: $gustlife (build it first)" >&2; exit 2; }
gustlife=$(realpath "$gustlife")
count=${COUNT:-10000}
seed=${SEED:-1}
runs=${RUNS:-5}
jobs=${JOBS:-$(nproc)}

work=$(mktemp -d "${TMPDIR:-/tmp}/gustlife-batch-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$here/../tools/random_answers.py" "$work/answers" --kind realistic --count "$count" --seed "$seed"
cd "$work/answers"
files=$(ls | wc -l)

# The batch ends with 1 when some file is refused; the time counts either way.
"$gustlife" batch --jobs "$jobs" ./*.txt > "$work/all.csv" || true
"$gustlife" batch --jobs 1 ./*.txt > "$work/one.csv" || true
cmp -s "$work/all.csv" "$work/one.csv" || { echo "$0: the tables of $jobs threads and of 1 differ" >&2; exit 1; }
echo "$files answer files, $(($(wc -l < "$work/all.csv") - 1)) rows, $(grep -c ',ok,' "$work/all.csv") computed"

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Seconds of one batch with $1 threads.
time_batch() {
  local threads=$1
  if command -v hyperfine > /dev/null; then
    hyperfine --style basic --warmup 1 --runs "$runs" --ignore-failure \
      --export-json "$work/t$threads.json" \
      "$gustlife batch --jobs $threads ./*.txt > /dev/null" >&2
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' \
      "$work/t$threads.json"
  else
    for ((r = 0; r < runs; ++r)); do
      local start end
      start=$(date +%s.%N)
      "$gustlife" batch --jobs "$threads" ./*.txt > /dev/null || true
      end=$(date +%s.%N)
      awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
    done | median
  fi
}

all=$(time_batch "$jobs")
one=$(time_batch 1)
printf 'batch of %d files, %d threads: %.3f s   (%.1f us a file)\n' "$files" "$jobs" "$all" \
  "$(awk -v t="$all" -v n="$files" 'BEGIN { print t / n * 1e6 }')"
printf 'batch of %d files, 1 thread:  %.3f s   (%.1f us a file)\n' "$files" "$one" \
  "$(awk -v t="$one" -v n="$files" 'BEGIN { print t / n * 1e6 }')"
printf 'speed-up %.1f\n' "$(awk -v a="$all" -v o="$one" 'BEGIN { print o / a }')"
