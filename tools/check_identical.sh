#!/usr/bin/env bash
# Proves that a new build of gustlife writes the same bytes as an old one: generates random answer
# files (fixed seeds, so every check sees the same files) into a temporary folder, compares the
# two builds on them with tools/compare_builds.py, removes the folder and exits with its status.
#
#   tools/check_identical.sh OLD_EXE NEW_EXE [COUNT_REALISTIC [COUNT_EXTREME [COMPARE_OPTION...]]]
#
# Defaults: 5000 realistic and 1000 extreme files. Options after the counts go to
# compare_builds.py, e.g. --keep-going or --new-args "...".
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_EXE NEW_EXE [COUNT_REALISTIC [COUNT_EXTREME [COMPARE_OPTION...]]]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
old=$1 new=$2 realistic=${3:-5000} extreme=${4:-1000}
shift $(($# < 4 ? $# : 4))

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$here/random_answers.py" "$dir" --kind realistic --count "$realistic" --seed 1
python3 "$here/random_answers.py" "$dir" --kind extreme --count "$extreme" --seed 2
status=0
python3 "$here/compare_builds.py" "$old" "$new" "$dir" "$@" || status=$?
exit "$status"
