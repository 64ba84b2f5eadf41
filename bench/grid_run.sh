#!/usr/bin/env bash
# Sweep, solve and batch benchmark: the wall time of the subcommands that compute many flights,
# for the built gustlife and, side by side in the same hyperfine runs, an older build:
#
#   - a sweep of 100,000 rows over the stress (SN1, which only the damage and the life read) and
#     over the cruise altitude (HC, which changes every stage), CSV to /dev/null, on all cores
#     and on one thread;
#   - solve for a life of 10,000 flights;
#   - a batch of 10,000 realistic answer files (tools/random_answers.py, seed 1), CSV only;
#   - the peak memory of a JSON sweep of 10,000 and of 1,000,000 rows (--json-tables none), for
#     the built program alone (older builds have no --json-tables).
#
# Build, then run (from the top of the work tree):
#   cmake --preset bench && cmake --build --preset bench
#   bench/grid_run.sh build-bench [OLD_GUSTLIFE]
#
# Each pair's outputs are compared first (the same bytes or the script stops). Settings from the
# environment: ROWS of a sweep (100000), COUNT answer files (10000), RUNS timed runs of each (3,
# after one warm-up), JOBS the threads of the all-core timings (the number of cores), INPUT the
# answer file of the sweeps and solve (examples/band_split_10km.txt). Needs hyperfine; the peak
# memory is the child's rusage as python3 reads it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 BUILD_DIR|GUSTLIFE [OLD_GUSTLIFE]" >&2
  exit 2
fi
new=$1
[[ -d $new ]] && new=$new/gustlife
[[ -x $new ]] || { echo "$0: not an executable: $new (build it first)" >&2; exit 2; }
new=$(realpath "$new")
old=${2:-}
if [[ -n $old ]]; then
  [[ -x $old ]] || { echo "$0: not an executable: $old" >&2; exit 2; }
  old=$(realpath "$old")
fi
command -v hyperfine > /dev/null || { echo "$0: hyperfine is needed (tools/install-packages.sh all)" >&2; exit 2; }
rows=${ROWS:-100000}
count=${COUNT:-10000}
runs=${RUNS:-3}
jobs=${JOBS:-$(nproc)}
input=$(realpath "${INPUT:-$here/../examples/band_split_10km.txt}")
steps=$((rows - 1))

work=$(mktemp -d "${TMPDIR:-/tmp}/gustlife-grid-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$here/../tools/random_answers.py" "$work/answers" --kind realistic --count "$count" --seed 1 > /dev/null
cd "$work/answers"

# Times one command line (ARGS after the program) for the new build and the old one, after
# checking that both write the same standard output. Prints a line: what, the medians, the ratio.
# With SHELL_ARGS set, ARGS are a shell's words (a glob of the answer files, which is longer than
# one argument may be) and hyperfine starts the runs through the shell.
compare() {
  local what=$1
  shift
  local args="$*" shell=(--shell=none)
  [[ -n ${SHELL_ARGS:-} ]] && shell=()
  local cmds=("$new $args")
  if [[ -n $old ]]; then
    bash -c "$new $args" > "$work/new.out" 2> /dev/null || true
    bash -c "$old $args" > "$work/old.out" 2> /dev/null || true
    cmp -s "$work/new.out" "$work/old.out" || { echo "$0: $what: the outputs differ" >&2; exit 1; }
    cmds+=("$old $args")
  fi
  # The program writes into /dev/null (hyperfine's default).
  hyperfine --style none "${shell[@]}" --warmup 1 --runs "$runs" --ignore-failure \
    --export-json "$work/t.json" "${cmds[@]}" > /dev/null 2>&1
  python3 - "$work/t.json" "$what" <<'EOF2'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
def form(t):
    return "%.3f s" % t if t >= 0.1 else "%.2f ms" % (t * 1e3)
line = "%-44s new %10s" % (sys.argv[2], form(r[0]["median"]))
if len(r) > 1:
    line += "   old %10s   old/new %.2f" % (form(r[1]["median"]), r[1]["median"] / r[0]["median"])
print(line)
EOF2
}

echo "gustlife $new${old:+ against $old}; $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores;" \
  "medians of $runs runs"
compare "sweep SN1, $rows rows, $jobs threads" sweep "$input" --vary "SN1=60:120:$steps" --jobs "$jobs"
compare "sweep SN1, $rows rows, 1 thread" sweep "$input" --vary "SN1=60:120:$steps" --jobs 1
compare "sweep HC, $rows rows, $jobs threads" sweep "$input" --vary "HC=2:14:$steps" --jobs "$jobs"
compare "sweep HC, $rows rows, 1 thread" sweep "$input" --vary "HC=2:14:$steps" --jobs 1
compare "solve --life 10000" solve "$input" --life 10000
SHELL_ARGS=1 compare "batch of $count files (CSV), $jobs threads" batch --jobs "$jobs" './*.txt'
SHELL_ARGS=1 compare "batch of $count files (CSV), 1 thread" batch --jobs 1 './*.txt'


# The peak resident memory of a JSON sweep, in MiB, read by the parent from the child's rusage.
peak() {
  python3 - "$@" <<'EOF'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("%.1f" % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024))
EOF
}
for n in 10000 1000000; do
  echo "JSON sweep of $n rows (--json-tables none), $jobs threads: peak memory" \
    "$(peak "$new" sweep "$input" --vary "SN1=60:120:$((n - 1))" --jobs "$jobs" --json /dev/null \
      --json-tables none --csv /dev/null) MiB"
done
