#!/usr/bin/env bash
# Runs the documented set-up commands on a really fresh Debian 12, each set in a root of its own
# (tools/fresh-root.sh: debootstrap once, a tarball unpacked per root), so that a package that
# only this machine happens to have cannot hide a missing step of tools/install-packages.sh. The
# commands run with no locale variable at all, as in a container, a chroot or cron.
#
#   sudo tools/fresh-root-check.sh [run|test|both] [MIRROR]
#
#   run   the README's run command (it ends in the dialogue, which gets
#         examples/band_split_10km.txt on its input and must print its summary); then in the same
#         root the packages' command of docs/packaging.md (three .deb files; with
#         GUSTLIFE_DEBS_OUT=FOLDER they are copied there), and the library's commands and program
#         of docs/library.md, which must print the life of the example
#   test  the README's test command; then the tests once more under LANG=C, C.UTF-8 and
#         ru_RU.UTF-8 (generated in the root by Debian's locales package)
#
# The commands are read from the documents (their indented lines), the work tree is copied in
# (the files git tracks or would track). Needs root and debootstrap.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
which=${1:-both}
[ -z "${2:-}" ] || export GUSTLIFE_MIRROR=$2
case "$which" in run | test | both) ;; *) echo "usage: $0 [run|test|both] [MIRROR]" >&2; exit 64 ;; esac
if [ "$(id -u)" -ne 0 ]; then echo "$0: needs root (debootstrap, chroot, mount)" >&2; exit 64; fi
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (apt-get install debootstrap)" >&2; exit 64; }

work=$(mktemp -d /var/tmp/gustlife-fresh.XXXXXX)
# shellcheck source=tools/fresh-root.sh
. "$here/tools/fresh-root.sh"
trap 'fresh_cleanup; rm -rf --one-file-system "$work"' EXIT
fresh_base >/dev/null

# The indented line of document $1 that starts with $2 (a regular expression), unindented.
documented() {
  grep -E "^    $2" "$here/$1" | head -n1 | sed 's/^    //'
}

# in_fresh_root SET COMMAND INPUT: COMMAND in the work tree of the root of SET.
in_fresh_root() {
  local set=$1 cmd=$2 input=$3 root=$work/$1 start=$SECONDS
  echo "== in the fresh root of the $set set: $cmd"
  [ -d "$root/src/gustlife" ] || {
    fresh_root "$root"
    mkdir -p "$root/src/gustlife"
    (cd "$here" && git ls-files -co --exclude-standard -z | xargs -0 tar -cf - --no-recursion) |
      tar -xf - -C "$root/src/gustlife"
  }
  in_root "$root" "cd /src/gustlife && $cmd" <"$input" >"$work/$set.log" 2>&1 ||
    { tail -n 40 "$work/$set.log"; echo "failed in the fresh root of the $set set"; exit 1; }
  echo "took $((SECONDS - start)) s; last lines:"
  tail -n 4 "$work/$set.log"
}

if [ "$which" != test ]; then
  cmd=$(documented README.md "tools/install-packages.sh run ")
  [ -n "$cmd" ] || { echo "the README has no run command"; exit 1; }
  in_fresh_root run "$cmd" "$here/examples/band_split_10km.txt"
  grep -q 'Tres=' "$work/run.log" || { echo "the run command did not print the summary"; exit 1; }

  cmd=$(documented docs/packaging.md "cmake --preset package ")
  [ -n "$cmd" ] || { echo "docs/packaging.md has no command that makes the packages"; exit 1; }
  in_fresh_root run "$cmd && ls build-package/*.deb" /dev/null
  for package in gustlife python3-gustlife libgustlife-dev; do
    ls "$work"/run/src/gustlife/build-package/${package}_*.deb >/dev/null ||
      { echo "the packages' command made no $package"; exit 1; }
  done
  if [ -n "${GUSTLIFE_DEBS_OUT:-}" ]; then
    mkdir -p "$GUSTLIFE_DEBS_OUT"
    cp "$work"/run/src/gustlife/build-package/*.deb "$GUSTLIFE_DEBS_OUT/"
  fi

  # The library alone, installed under the root's $HOME, and the documented program built on it.
  commands=$(documented docs/library.md "cmake -S \. -B build-lib ")
  commands="$commands && $(documented docs/library.md "cmake --build build-lib ")"
  awk '/^    #include <gustlife\/gustlife.h>/ {p = 1} p && /^[^ ]/ {exit} p' "$here/docs/library.md" |
    sed 's/^    //' >"$work/run/src/gustlife/main.cpp"
  commands="$commands && $(documented docs/library.md "c\+\+ -std=c\+\+17 main.cpp")"
  in_fresh_root run "$commands" /dev/null
  grep -q '^17285.* flights$' "$work/run.log" ||
    { echo "the library's program did not print the example's life"; exit 1; }
fi
if [ "$which" != run ]; then
  cmd=$(documented README.md "tools/install-packages.sh test ")
  [ -n "$cmd" ] || { echo "the README has no test command"; exit 1; }
  in_fresh_root test "$cmd" /dev/null
  grep -q '100% tests passed' "$work/test.log" || { echo "the test command did not pass"; exit 1; }
  in_fresh_root test "apt-get install -y -qq locales >/dev/null &&
    sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen && locale-gen >/dev/null" /dev/null
  for locale in C C.UTF-8 ru_RU.UTF-8; do
    in_fresh_root test "LANG=$locale ctest --preset dev -j\"\$(nproc)\"" /dev/null
    grep -q '100% tests passed' "$work/test.log" || { echo "the tests failed under LANG=$locale"; exit 1; }
  done
fi
echo "== the documented commands did all of their set-up in fresh roots, with no locale set"
