#!/usr/bin/env bash
# Runs the README's two set-up commands on a really fresh Debian 12, each in a root of its own made
# by debootstrap, so that a package that only this machine happens to have cannot hide a missing
# step of tools/install-packages.sh.
#
#   sudo tools/fresh-root-check.sh [run|test|both] [MIRROR]
#
# The commands are read from the README (the indented lines that start with
# "tools/install-packages.sh"), the work tree is copied in (the files git tracks or would track),
# and each command runs under chroot with /proc, /sys and /dev mounted. The first command ends in
# the dialogue, which gets examples/band_split_10km.txt on its input and must print its summary. A
# minimal root is made once (some 20 s) and copied for each command. Needs root and debootstrap.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
which=${1:-both}
mirror=${2:-http://deb.debian.org/debian}
case "$which" in run | test | both) ;; *) echo "usage: $0 [run|test|both] [MIRROR]" >&2; exit 64 ;; esac
if [ "$(id -u)" -ne 0 ]; then echo "$0: needs root (debootstrap, chroot, mount)" >&2; exit 64; fi
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (apt-get install debootstrap)" >&2; exit 64; }

work=$(mktemp -d /var/tmp/gustlife-fresh.XXXXXX)
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

readme_command() {  # the README's command that installs the set $1
  grep -E "^    tools/install-packages.sh $1 " "$here/README.md" | head -n1 | sed 's/^    //'
}

echo "== a minimal Debian 12 root ($mirror)"
debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; exit 1; }

run_in_fresh_root() {  # $1: the set; $2: the command; $3: what its input is
  local set=$1 cmd=$2 input=$3 root=$work/$1
  echo "== in a fresh root: $cmd"
  cp -a "$work/base" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$root/src/gustlife"
  (cd "$here" && git ls-files -co --exclude-standard -z | xargs -0 tar -cf - --no-recursion) |
    tar -xf - -C "$root/src/gustlife"
  for fs in proc sys dev; do
    mount --rbind "/$fs" "$root/$fs"
    mount --make-rslave "$root/$fs"
    mounted+=("$root/$fs")
  done
  local start=$SECONDS
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 CI=true \
    /bin/sh -c "cd /src/gustlife && $cmd" <"$input" >"$work/$set.log" 2>&1 ||
    { tail -n 40 "$work/$set.log"; echo "the $set command failed in a fresh root"; exit 1; }
  echo "took $((SECONDS - start)) s; last lines:"
  tail -n 4 "$work/$set.log"
}

if [ "$which" != test ]; then
  cmd=$(readme_command run)
  [ -n "$cmd" ] || { echo "the README has no run command"; exit 1; }
  run_in_fresh_root run "$cmd" "$here/examples/band_split_10km.txt"
  grep -q 'Tres=' "$work/run.log" || { echo "the run command did not print the summary"; exit 1; }
fi
if [ "$which" != run ]; then
  cmd=$(readme_command test)
  [ -n "$cmd" ] || { echo "the README has no test command"; exit 1; }
  run_in_fresh_root test "$cmd" /dev/null
  grep -q '100% tests passed' "$work/test.log" || { echo "the test command did not pass"; exit 1; }
fi
echo "== the README's commands did all of their set-up in fresh roots"
