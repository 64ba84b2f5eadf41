#!/bin/sh
# Installs every Debian package that building, testing, benchmarking, fuzzing and CI need. The
# README's commands and .ci/run call it; run it as root or with sudo available.
#
#   build        cmake g++ make libcli11-dev nlohmann-json3-dev
#   figures      pkg-config libplplot-dev plplot-driver-cairo fonts-dejavu-core
#   tests        libgtest-dev strace python3 python3-jsonschema chromium
#   benchmarks   libbenchmark-dev (and python3, above)
#   fuzzing      clang libclang-rt-14-dev
#   checks       clang-tidy clang-format
set -eu

packages="cmake g++ make libcli11-dev nlohmann-json3-dev
  pkg-config libplplot-dev plplot-driver-cairo fonts-dejavu-core
  libgtest-dev strace python3 python3-jsonschema chromium
  libbenchmark-dev
  clang libclang-rt-14-dev
  clang-tidy clang-format"

if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
# shellcheck disable=SC2086
if ! dpkg-query -W -f='${Status}\n' $packages 2>/dev/null | grep -qv 'install ok installed' &&
   [ "$(dpkg-query -W -f='${Status}\n' $packages 2>/dev/null | wc -l)" -eq "$(echo $packages | wc -w)" ]; then
  exit 0  # everything is installed already
fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -qq
# shellcheck disable=SC2086
$as_root apt-get install -y -qq $packages
