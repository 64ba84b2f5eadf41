#!/bin/sh
# The library built and installed with nothing but a compiler and CMake, static and shared, and
# the programs that use it built against the installed package alone: examples/api (its output
# compared with examples/api/expected_output.txt) and the consumer of the name-clash test.
#
#   tools/check_library_alone.sh [WORK_DIR]
#
# The configuration turns the program, the figures program and the tests off and forbids CMake
# to find CLI11, nlohmann-json, PLplot and pkg-config: any find_package of them fails the
# configuration, so a pass shows that the library needs none of them. BUILD_TYPE (Debug) and
# JOBS (4) change the builds.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
type=${BUILD_TYPE:-Debug}
jobs=${JOBS:-4}
mkdir -p "$work"
for linkage in static shared; do
  shared=OFF
  [ "$linkage" = shared ] && shared=ON
  build=$work/$linkage/build
  prefix=$work/$linkage/prefix
  rm -rf "$work/$linkage"
  cmake --no-warn-unused-cli -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DBUILD_SHARED_LIBS=$shared \
    -DGUSTLIFE_PROGRAM=OFF -DGUSTLIFE_FIGURES=OFF -DGUSTLIFE_TESTS=OFF -DGUSTLIFE_WERROR=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    >"$work/$linkage.configure.log" || { cat "$work/$linkage.configure.log"; exit 1; }
  cmake --build "$build" -j "$jobs" >"$work/$linkage.build.log" ||
    { tail -40 "$work/$linkage.build.log"; exit 1; }
  cmake --install "$build" --prefix "$prefix" >"$work/$linkage.install.log"
  for f in include/gustlife/gustlife.h include/gustlife/answers.h include/gustlife/flights.h \
           include/gustlife/version.h \
           include/gustlife/export.h \
           lib/cmake/gustlife/gustlifeConfig.cmake; do
    [ -f "$prefix/$f" ] || { echo "$linkage: not installed: $f"; exit 1; }
  done
  if [ "$linkage" = shared ]; then
    [ -f "$prefix/lib/libgustlife.so" ] || { echo "shared: no lib/libgustlife.so"; exit 1; }
    # Only the face is exported: no symbol of the internals in the dynamic symbol table.
    if nm -D --defined-only "$prefix/lib/libgustlife.so" | c++filt |
       grep -E ' gustlife::(driver|io|text|report|flight|fatigue|cp866|run_error)::'; then
      echo "shared: the library exports internals"; exit 1
    fi
  else
    [ -f "$prefix/lib/libgustlife.a" ] || { echo "static: no lib/libgustlife.a"; exit 1; }
  fi
  # The library is the calculation: no symbol of the dialogue, the console, the report file or
  # the run-time error report is defined in it.
  lib=$prefix/lib/libgustlife.a
  [ "$linkage" = shared ] && lib=$prefix/lib/libgustlife.so
  if nm -C --defined-only "$lib" 2>/dev/null |
     grep -E 'gustlife::(driver::(ask_questions|ask_question|run|show_[a-z_]+)|io::(ConsoleOut|Diagnostics|ReportFile|AnswerReader|write_all|put_text)|run_error::(raise|Frame|format_report))\b'; then
    echo "$linkage: the library holds the console program's parts"; exit 1
  fi
  for program in examples/api tests/consumer; do
    out=$work/$linkage/$(basename "$program")
    cmake -S "$top/$program" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_PREFIX_PATH="$prefix" >"$out.configure.log" || { cat "$out.configure.log"; exit 1; }
    cmake --build "$out" -j "$jobs" >"$out.build.log" || { cat "$out.build.log"; exit 1; }
  done
  LD_LIBRARY_PATH=$prefix/lib "$work/$linkage/api/gustlife_api_example" >"$work/$linkage/api.out"
  cmp "$work/$linkage/api.out" "$top/examples/api/expected_output.txt" ||
    { echo "$linkage: examples/api printed other lines"; diff "$work/$linkage/api.out" \
      "$top/examples/api/expected_output.txt"; exit 1; }
  # The answers file read by parse_answers gives the report that the classic run's dialogue
  # gives on the same bytes.
  LD_LIBRARY_PATH=$prefix/lib "$work/$linkage/consumer/gustlife_consumer" \
    "$top/tests/data/band_split_10km.kavrel" "$top/examples/band_split_10km.txt" >/dev/null
  echo "$linkage: the library alone built, installed and used: ok"
done
