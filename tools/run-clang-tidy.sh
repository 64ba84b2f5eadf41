#!/usr/bin/env bash
# clang-tidy over every C++ source of the project (src, tests, bench, fuzz, python) with the checks
# of .clang-tidy; exit code 1 on any finding. .ci/run calls it; run it the same way by hand:
#
#   tools/run-clang-tidy.sh [FOLDER] [FILE...]
#
# FOLDER (default build-tidy) receives two compile databases made afresh with clang++, which
# knows every flag the sources are built with: one with the tests, benchmarks and Python module,
# one with the fuzz target (which those exclude). Nothing is built. FILEs, given relative to the
# top folder, limit the check to them.
#
# The headers checked are those of this clone (src/, include/, tests/, bench/, fuzz/, python/),
# matched from the clone's own path wherever it lies: no header of the system, of a library or of
# a build folder, and none of another checkout whose path happens to contain "/src/".
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build-tidy}")
shift $(($# > 0 ? 1 : 0))
jobs=${JOBS:-$(nproc)}
cd "$top"

configure() {  # FOLDER OPTIONS...
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >"$dir.log" 2>&1 ||
    { cat "$dir.log"; exit 1; }
}
mkdir -p "$out"
configure "$out/all" -DGUSTLIFE_TESTS=ON -DGUSTLIFE_BENCH=ON -DGUSTLIFE_FUZZ=OFF \
  -DGUSTLIFE_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3
configure "$out/fuzz" -DGUSTLIFE_TESTS=OFF -DGUSTLIFE_FUZZ=ON -DGUSTLIFE_PYTHON=OFF
# A header the build makes (the libm calls a benchmark replays) is made before a file reads it.
cmake --build "$out/all" --target bench/libm_calls.h >"$out/all.generated.log" 2>&1 ||
  { cat "$out/all.generated.log"; exit 1; }

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp' \
    'python/*.cpp')
fi

# The clone's path as a regular expression: every character that means something there escaped.
root=$(printf '%s' "$top" | sed 's/[][\.*^$(){}?+|/]/\\&/g')
filter="^$root/(src|include|tests|bench|fuzz|python)/"

# One file per run, the database that compiles it; "N warnings generated." (clang's count of the
# warnings of the system headers that no check reports) is left out of the log.
check() {
  local file=$1 db=$out/all
  case $file in fuzz/*) db=$out/fuzz ;; esac
  if ! grep -q "\"file\": \"$top/$file\"" "$db/compile_commands.json"; then
    echo "$file: not compiled in any configuration; no check"
    return 1
  fi
  clang-tidy -p "$db" --quiet --header-filter="$filter" "$top/$file" 2>&1 |
    { grep -v '^[0-9]* warnings\? generated\.$' || true; }
  return "${PIPESTATUS[0]}"
}
export -f check
export top out filter
printf '%s\n' "${files[@]}" | xargs -P"$jobs" -I{} bash -c 'check "$1"' _ {} ||
  { echo "clang-tidy: findings above"; exit 1; }
echo "clang-tidy: ${#files[@]} files, no findings"
