#!/usr/bin/env bash
# Proves that a new build of gustlife writes the same batch, sweep and solve outputs as an old one:
# generates random answer files (fixed seeds) into a temporary folder and compares the two builds
# on them with tools/compare_batch_builds.py (the tables as CSV and JSON, the reports, standard
# output, exit codes; random sweep grids over every answer; random lives for solve).
#
#   tools/check_identical_batch.sh OLD_EXE NEW_EXE [COUNT_REALISTIC [COUNT_EXTREME [GRIDS [SOLVES]]]]
#
# Defaults: 500 realistic and 100 extreme files, 40 grids, 20 solves.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_EXE NEW_EXE [COUNT_REALISTIC [COUNT_EXTREME [GRIDS [SOLVES]]]]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
old=$1 new=$2 realistic=${3:-500} extreme=${4:-100} grids=${5:-40} solves=${6:-20}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$here/random_answers.py" "$dir" --kind realistic --count "$realistic" --seed 1
python3 "$here/random_answers.py" "$dir" --kind extreme --count "$extreme" --seed 2
python3 "$here/compare_batch_builds.py" "$old" "$new" "$dir" --grids "$grids" --solves "$solves"
