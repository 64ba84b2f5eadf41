#!/bin/sh
# Installs the Debian packages of one set: the README's commands and .ci/run call it; run it as
# root or with sudo available.
#
#   tools/install-packages.sh run    what building and running the programs (the Python module
#                                    too) needs, and making their Debian packages (cpack -G DEB)
#   tools/install-packages.sh test   that, and what the tests need
#   tools/install-packages.sh all    that, and the benchmarks, fuzzing and the checks of CI
#
# Each set is listed once below; a package that a part of the project needs goes in the first set
# that needs it.
set -eu

run="cmake ninja-build g++ pkg-config gettext libcli11-dev nlohmann-json3-dev
  libplplot-dev plplot-driver-cairo libfontconfig-dev libpng-dev fonts-dejavu-core
  fonts-dejavu-extra libcpp-httplib-dev libboost-dev libssl-dev pybind11-dev python3-dev dpkg-dev
  file git"
test="libgtest-dev strace python3-jsonschema chromium chromium-driver python3-selenium
  python3-numpy python3-pandas python3-pytest
  python3-dask python3-distributed python3-matplotlib"
all="libbenchmark-dev hyperfine debootstrap poppler-utils lintian python3-pil
  clang libclang-rt-14-dev
  clang-tidy clang-format"

# The run set is installed without the packages that Debian merely recommends, to keep a lab
# machine's install small; the test and all sets take them (the browser's fonts among them).
recommends=""
case "${1:-}" in
  run) packages=$run; recommends="--no-install-recommends" ;;
  test) packages="$run $test" ;;
  all) packages="$run $test $all" ;;
  *) echo "usage: tools/install-packages.sh run|test|all" >&2; exit 64 ;;
esac

if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
# shellcheck disable=SC2086
if ! dpkg-query -W -f='${Status}\n' $packages 2>/dev/null | grep -qv 'install ok installed' &&
   [ "$(dpkg-query -W -f='${Status}\n' $packages 2>/dev/null | wc -l)" -eq "$(echo $packages | wc -w)" ]; then
  exit 0  # everything is installed already
fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -qq
# shellcheck disable=SC2086
$as_root apt-get install -y -qq $recommends $packages
