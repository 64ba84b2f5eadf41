#!/usr/bin/env bash
# Whole-run benchmark: the wall time of one start of gustlife, from the process start to its exit,
# with an answer file as its console input, against the minimal program (bench/minimal_run.cpp),
# which answers the same seventeen questions and writes as many console and report bytes with no
# calculation at all. Prints the median of each and the ratio of the medians (gustlife / minimal).
#
# Build, then run (from the top of the work tree):
#   cmake -S . -B build-bench -DGUSTLIFE_BENCH=ON -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-bench -j8
#   bench/whole_run.sh build-bench
# or name the programs:  bench/whole_run.sh GUSTLIFE MINIMAL_RUN [RUN_TIMER]
# (RUN_TIMER defaults to bench/run_timer beside MINIMAL_RUN). This script builds nothing.
#
# Settings from the environment: RUNS runs of each program per round (default 300), ROUNDS rounds
# (5), WARMUP untimed runs of each program at the start of every round (20), INPUT the answer
# file (examples/band_split_10km.txt). Within a round the two programs run in turn, one run each;
# every other round starts with the other program. All runs happen in one temporary folder, with
# the console output going to a file there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ $# -eq 1 && -d $1 ]]; then
  gustlife=$1/gustlife
  minimal=$1/bench/minimal_run
  timer=$1/bench/run_timer
elif [[ $# -eq 2 || $# -eq 3 ]]; then
  gustlife=$1
  minimal=$2
  timer=${3:-$(dirname "$2")/run_timer}
else
  echo "usage: $0 BUILD_DIR | GUSTLIFE MINIMAL_RUN [RUN_TIMER]" >&2
  exit 2
fi
runs=${RUNS:-300}
rounds=${ROUNDS:-5}
warmup=${WARMUP:-20}
input=${INPUT:-$here/../examples/band_split_10km.txt}

for f in "$gustlife" "$minimal" "$timer"; do
  [[ -x $f ]] || { echo "$0: not an executable: $f (build it first)" >&2; exit 2; }
done
[[ -r $input ]] || { echo "$0: cannot read $input" >&2; exit 2; }
gustlife=$(realpath "$gustlife")
minimal=$(realpath "$minimal")
timer=$(realpath "$timer")
input=$(realpath "$input")

work=$(mktemp -d "${TMPDIR:-/tmp}/gustlife-whole-run-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Median of the numbers on standard input, one a line.
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
us() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1000 }'; }

# One run of each on its own, to show that both write the same amounts.
for name in gustlife minimal; do
  prog=${!name}
  mkdir "$work/$name"
  "$timer" 1 0 "$input" "$work/$name" "$prog" > /dev/null
  printf '%-9s console %5d bytes, kavrel.out %5d bytes\n' "$name" \
    "$(wc -c < "$work/$name/console.out")" "$(wc -c < "$work/$name/kavrel.out")"
done

echo "input $(basename "$input"), $rounds rounds of $runs runs of each (after $warmup untimed)"
: > "$work/gustlife.all"
: > "$work/minimal.all"
for ((r = 1; r <= rounds; ++r)); do
  # Index 0 is the first program named to the timer.
  if ((r % 2)); then first=gustlife second=minimal; else first=minimal second=gustlife; fi
  "$timer" "$runs" "$warmup" "$input" "$work" "${!first}" "${!second}" > "$work/round"
  awk '$1 == 0 { print $2 }' "$work/round" > "$work/$first.round"
  awk '$1 == 1 { print $2 }' "$work/round" > "$work/$second.round"
  cat "$work/gustlife.round" >> "$work/gustlife.all"
  cat "$work/minimal.round" >> "$work/minimal.all"
  g=$(median < "$work/gustlife.round")
  m=$(median < "$work/minimal.round")
  printf 'round %d: gustlife %8s us   minimal %8s us   ratio %.2f\n' "$r" "$(us "$g")" "$(us "$m")" \
    "$(awk -v g="$g" -v m="$m" 'BEGIN { print g / m }')"
done
g=$(median < "$work/gustlife.all")
m=$(median < "$work/minimal.all")
printf 'median of all %d runs of each:\n' "$(wc -l < "$work/gustlife.all")"
printf '  gustlife  %8s us\n  minimal   %8s us\n  ratio     %8.2f\n' "$(us "$g")" "$(us "$m")" \
  "$(awk -v g="$g" -v m="$m" 'BEGIN { print g / m }')"
