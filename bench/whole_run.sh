#!/usr/bin/env bash
# Whole-run benchmark: the wall time of one start of gustlife, from the process start to its exit,
# with an answer file as its console input, against the floor: bench/minimal_run.c, a plain C
# program linked statically that reads the same answers and writes the same bytes in the same
# writes with no calculation at all, the least any process costs here. Prints the median of each
# and the ratio of the medians (gustlife / floor).
#
# Build, then run (from the top of the work tree):
#   cmake --preset bench && cmake --build --preset bench
#   bench/whole_run.sh build-bench [OTHER_PROGRAM...]
# OTHER_PROGRAMs (another build of gustlife, say) are timed in the same rounds, each with its
# ratio to the floor and gustlife's ratio to it. This script builds nothing.
#
# Settings from the environment: RUNS runs of each program per round (default 300), ROUNDS rounds
# (5), WARMUP untimed runs of each program at the start of every round (20), INPUT the answer
# file (examples/band_split_10km.txt; the floor writes the bytes of that flight whatever INPUT
# is), EXIT the exit code every run must end with (0; 106 for an answer file with a typo: such
# error runs are timed as they end, without the floor, which completes every run). Within a round the programs run in turn, one run each; every round starts with the next
# program. All runs happen in one temporary folder, with the console output going to a file
# there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ $# -lt 1 || ! -d $1 ]]; then
  echo "usage: $0 BUILD_DIR [OTHER_PROGRAM...]" >&2
  exit 2
fi
build=$1
shift
exit_code=${EXIT:-0}
programs=("$build/gustlife" "$build/bench/minimal_run" "$@")
names=(gustlife floor)
first_other=2
if [[ $exit_code != 0 ]]; then
  programs=("$build/gustlife" "$@")
  names=(gustlife)
  first_other=1
fi
for ((i = first_other; i < ${#programs[@]}; ++i)); do names+=("other$((i - first_other + 1))"); done
timer=$build/bench/run_timer
runs=${RUNS:-300}
rounds=${ROUNDS:-5}
warmup=${WARMUP:-20}
input=${INPUT:-$here/../examples/band_split_10km.txt}

for f in "${programs[@]}" "$timer"; do
  [[ -x $f ]] || { echo "$0: not an executable: $f (build it first)" >&2; exit 2; }
done
[[ -r $input ]] || { echo "$0: cannot read $input" >&2; exit 2; }
for ((i = 0; i < ${#programs[@]}; ++i)); do programs[i]=$(realpath "${programs[i]}"); done
timer=$(realpath "$timer")
input=$(realpath "$input")
n=${#programs[@]}

work=$(mktemp -d "${TMPDIR:-/tmp}/gustlife-whole-run-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Median of the numbers on standard input, one a line.
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
us() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# One run of each on its own, to show what each writes.
for ((i = 0; i < n; ++i)); do
  mkdir "$work/${names[i]}"
  "$timer" --exit "$exit_code" 1 0 "$input" "$work/${names[i]}" "${programs[i]}" > /dev/null 2>&1
  printf '%-9s %s\n          console %5d bytes, kavrel.out %5d bytes\n' "${names[i]}" "${programs[i]}" \
    "$(wc -c < "$work/${names[i]}/console.out")" "$(cat "$work/${names[i]}/kavrel.out" 2> /dev/null | wc -c)"
done
if [[ $exit_code != 0 ]]; then
  echo "runs that end with exit code $exit_code: no floor"
elif cmp -s "$work/gustlife/console.out" "$work/floor/console.out" &&
   cmp -s "$work/gustlife/kavrel.out" "$work/floor/kavrel.out"; then
  echo "gustlife and the floor write the same bytes"
else
  echo "gustlife and the floor write different bytes (the floor writes band_split_10km's)"
fi

echo "input $(basename "$input"), $rounds rounds of $runs runs of each (after $warmup untimed)"
for name in "${names[@]}"; do : > "$work/$name.all"; done
for ((r = 0; r < rounds; ++r)); do
  # Every round starts with the next program; index k of the timer is program (r + k) mod n.
  order=()
  for ((k = 0; k < n; ++k)); do order+=("${programs[(r + k) % n]}"); done
  "$timer" --exit "$exit_code" "$runs" "$warmup" "$input" "$work" "${order[@]}" > "$work/round" \
    2> /dev/null
  line="round $((r + 1)):"
  for ((k = 0; k < n; ++k)); do
    name=${names[(r + k) % n]}
    awk -v k="$k" '$1 == k { print $2 }' "$work/round" > "$work/$name.round"
    cat "$work/$name.round" >> "$work/$name.all"
  done
  for name in "${names[@]}"; do
    line+=$(printf '  %s %8s us' "$name" "$(us "$(median < "$work/$name.round")")")
  done
  echo "$line"
done

printf 'median of all %d runs of each:\n' "$(wc -l < "$work/gustlife.all")"
declare -A med
for name in "${names[@]}"; do med[$name]=$(median < "$work/$name.all"); done
for name in "${names[@]}"; do
  printf '  %-9s %8s us   %s\n' "$name" "$(us "${med[$name]}")" \
    "$([[ $name == floor || $exit_code != 0 ]] ||
      echo "ratio to the floor $(ratio "${med[$name]}" "${med[floor]}")")"
done
for name in "${names[@]:first_other}"; do
  printf '  gustlife / %s %s\n' "$name" "$(ratio "${med[gustlife]}" "${med[$name]}")"
done
