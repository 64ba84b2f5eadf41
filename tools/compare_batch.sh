#!/usr/bin/env bash
# Proves that a new build of gustlife gives the same batch tables as an old one: the random answer
# files of tools/check_identical.sh (same seeds, so the same files), run through `gustlife batch`
# by each build, in CP866 and with --utf8; the exit code, the CSV on standard output, the JSON
# document (--json) and every report (--reports) must be the same bytes. Standard error
# (progress, warnings) is not compared. KEEP=1 keeps the folder of the runs.
#
#   tools/compare_batch.sh OLD_EXE NEW_EXE [COUNT_REALISTIC [COUNT_EXTREME]]
#
# Defaults: 2000 realistic and 500 extreme files. Exits 1 when anything differs.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_EXE NEW_EXE [COUNT_REALISTIC [COUNT_EXTREME]]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
old=$(realpath "$1") new=$(realpath "$2") realistic=${3:-2000} extreme=${4:-500}

dir=$(mktemp -d)
trap '[[ -n ${KEEP:-} ]] || rm -rf "$dir"' EXIT
mkdir "$dir/answers"
python3 "$here/random_answers.py" "$dir/answers" --kind realistic --count "$realistic" --seed 1
python3 "$here/random_answers.py" "$dir/answers" --kind extreme --count "$extreme" --seed 2
mapfile -t files < <(cd "$dir/answers" && find . -maxdepth 1 -name '*.txt' -printf '../answers/%P\n' |
  LC_ALL=C sort)
status=0
for variant in cp866 utf8; do
  args=()
  [[ $variant == utf8 ]] && args=(--utf8)
  for which in old new; do
    exe=$old
    [[ $which == new ]] && exe=$new
    out=$dir/$variant-$which
    mkdir "$out"
    code=0
    # Each build in a folder of its own, every path relative to it, so that the file column and
    # the reports' paths in the JSON are the same.
    (cd "$out" && "$exe" batch "${args[@]}" --json batch.json --reports reports \
      "${files[@]}" >batch.csv 2>/dev/null) || code=$?
    echo "$code" >"$out/code"
  done
  if diff -r -q "$dir/$variant-old" "$dir/$variant-new"; then
    echo "batch $variant: $(($(wc -l <"$dir/$variant-old/batch.csv") - 1)) rows," \
      "$(ls "$dir/$variant-old/reports" | wc -l) reports, exit $(cat "$dir/$variant-old/code"):" \
      "identical"
  else
    status=1
  fi
done
exit "$status"
