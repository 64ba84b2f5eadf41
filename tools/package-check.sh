#!/usr/bin/env bash
# Installs the Debian packages a build made, each in a fresh Debian 12 root, as a lab would
# (apt-get install ./FILE.deb, without Recommends), uses every part of it, then removes and
# purges it and compares the root's files with those before:
#
#   sudo tools/package-check.sh DEB_FOLDER [OLD_DEB]
#
#   gustlife          the classic example (console and report bytes against tests/data), the
#                     figures, gustlife serve on 127.0.0.1 with one API request, the service's
#                     settings file, man -l of each page and man gustlife
#   python3-gustlife  python3 -c: calculate (the classic report's bytes), batch and sweep; the
#                     module's compiled files made by its postinst and gone after its removal
#   libgustlife-dev   the headers, the archive and the CMake package in place
#   OLD_DEB           the single package 1.1.0 installed, then upgraded to the three packages
#
# The roots come from tools/fresh-root.sh (GUSTLIFE_FRESH_ROOT: a tarball kept between checks).
# man-db and systemd are installed in the root before the first list of files: man and
# systemd-analyze need them, and no package of ours depends on either. Needs root and debootstrap.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 DEB_FOLDER [OLD_DEB]" >&2; exit 64; }
debs=$(cd "$1" && pwd)
old=${2:+$(cd "$(dirname "$2")" && pwd)/$(basename "$2")}
if [ "$(id -u)" -ne 0 ]; then echo "$0: needs root (debootstrap, chroot, mount)" >&2; exit 64; fi
work=$(mktemp -d /var/tmp/gustlife-packages.XXXXXX)
# shellcheck source=tools/fresh-root.sh
. "$here/tools/fresh-root.sh"
trap 'fresh_cleanup; rm -rf --one-file-system "$work"' EXIT
fresh_base >/dev/null

deb() {  # the file of package $1 in the folder
  local f
  f=$(ls "$debs/$1"_*.deb 2>/dev/null | head -n1)
  [ -n "$f" ] || { echo "no $1_*.deb in $debs" >&2; exit 1; }
  echo "$f"
}

# check NAME SETUP INSTALL USE PACKAGES: in a fresh root, SETUP, the list of files, INSTALL, USE,
# then PACKAGES removed (their settings files must stay), purged (nothing of ours may stay) and
# what they pulled in removed; the list of files must be the one before.
check() {
  local name=$1 setup=$2 install=$3 use=$4 packages=$5 root=$work/$1 start=$SECONDS
  echo "== $name: in a fresh root"
  fresh_root "$root"
  mkdir -p "$root/check"
  cp "$debs"/*.deb "$root/check/"
  [ -z "$old" ] || cp "$old" "$root/check/old.deb"
  cp "$here/tests/data/band_split_10km.console" "$here/tests/data/band_split_10km.kavrel" \
    "$root/check/"
  local log=$work/$name.log
  run() {  # one step in the root, its output in the log, the log's end shown if it fails
    echo "-- $1" >>"$log"
    in_root "$root" "set -e; $2" >>"$log" 2>&1 ||
      { tail -n 30 "$log"; echo "$name: failed: $1"; exit 1; }
  }
  [ -z "$setup" ] || run "set-up" "$setup"
  root_files "$root" >"$work/$name.before"
  run "install" "$install"
  run "use" "$use"
  run "remove" "apt-get remove -y -qq $packages
    test ! -e /usr/lib/python3/dist-packages/gustlife && test ! -e /usr/bin/gustlife
    if dpkg-query -W -f='\${Status}' gustlife 2>/dev/null | grep -q config-files; then
      test -e /etc/default/gustlife-serve
      echo 'ok: removed; the settings file /etc/default/gustlife-serve kept until the purge'
    fi"
  run "purge" "dpkg --purge $packages && apt-get autoremove --purge -y -qq"
  root_files "$root" >"$work/$name.after"
  if ! diff -u "$work/$name.before" "$work/$name.after" >"$work/$name.diff"; then
    head -n 40 "$work/$name.diff"
    echo "$name: the root's files after purge are not those before"
    exit 1
  fi
  grep '^ok: ' "$log" | sed 's/^ok: /   /'
  echo "$name: installed, used, removed and purged; the root's files as before ($((SECONDS - start)) s)"
  fresh_cleanup
  rm -rf --one-file-system "$root"
}

apt_install="apt-get install -y -qq --no-install-recommends"

# The programs: the classic run's bytes, the figures, the server with one API request, the pages.
use_programs='cd /tmp
gustlife < /usr/share/doc/gustlife/examples/band_split_10km.txt > console.out
cmp console.out /check/band_split_10km.console
cmp kavrel.out /check/band_split_10km.kavrel
echo "ok: the classic example: console and report bytes as in tests/data"
gustlife --lang en --help | grep -q "fatigue life"
echo "ok: --lang en: the English texts from the installed message catalog"
test -s /usr/share/doc/gustlife/README.md && test -s /usr/share/doc/gustlife/en/README.md
test -s /usr/share/doc/gustlife/ru/README.md
echo "ok: the guides in /usr/share/doc/gustlife: README.md and en/ in English, ru/ in Russian"
gustlife -i /usr/share/doc/gustlife/examples/band_split_10km.txt --figures figures --html page.html > /dev/null
for f in profile exceedance sn-curve damage gag-search; do
  test -s figures/$f.png && test -s figures/$f.svg
done
test -s page.html
echo "ok: --figures: five figures in PNG and SVG, and the page"
# The server as the service starts it (the unit'"'"'s command with the settings file'"'"'s OPTIONS),
# on the loopback address instead of the file'"'"'s LISTEN.
grep -q "^ExecStart=/usr/bin/gustlife-serve --listen \${LISTEN} \$OPTIONS$" /lib/systemd/system/gustlife-serve.service
. /etc/default/gustlife-serve
test -n "$LISTEN"
gustlife serve --listen 127.0.0.1:18080 $OPTIONS 2> serve.log &
server=$!
body="{\"NAME\": \"Ivanov\", \"DATE\": \"22.12.2026\", \"TPS\": \"Tu-154\", \"SKR\": 200, \"CYA\": 5, \"GO0\": 100, \"GOK\": 70, \"HC\": 10, \"VC\": 800, \"TNAB\": 0.5, \"TKR\": 3, \"TCN\": 0.5, \"NNAD\": 4, \"NYEXP\": 2.5, \"KEF\": 3, \"PRM\": 2, \"SN1\": 80}"
answered=""
for i in $(seq 50); do
  if answered=$(bash -c "exec 3<>/dev/tcp/127.0.0.1/18080 && printf \"POST /api/v1/calculate HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: ${#body}\r\nConnection: close\r\n\r\n%s\" \"\$1\" >&3 && cat <&3" sh "$body" 2>/dev/null); then break; fi
  sleep 0.1
done
kill -TERM $server
wait $server
printf "%s\n" "$answered" | head -n 1 | grep -q "^HTTP/1.1 200"
printf "%s\n" "$answered" | grep -q "\"TRES\""
echo "ok: gustlife serve on 127.0.0.1: POST /api/v1/calculate answered 200 with TRES; stopped with 0"
systemd-analyze verify /lib/systemd/system/gustlife-serve.service
test "$(systemctl is-enabled gustlife-serve.service || true)" = disabled
systemctl enable gustlife-serve.service 2>/dev/null
test -L /etc/systemd/system/multi-user.target.wants/gustlife-serve.service
echo "ok: the unit passes systemd-analyze verify and comes disabled; enabled here, so the purge must take its link"
for page in /usr/share/man/man1/gustlife*.1.gz /usr/share/man/ru/man1/gustlife.1.gz; do
  MANWIDTH=80 man -l "$page" | grep -q gustlife
done
man -w gustlife && man -w gustlife-serve && man -w gustlife-figures
echo "ok: man -l of each page; man finds them"'

check gustlife "$apt_install man-db systemd" "$apt_install /check/$(basename "$(deb gustlife)")" \
  "$use_programs" gustlife

use_module='cd /tmp
test -n "$(ls /usr/lib/python3/dist-packages/gustlife/__pycache__/)"
python3 - <<EOF
import gustlife, os
answers = "/tmp/band.txt"
open(answers, "w").write("Ivanov\n22.12.2026\nTu-154\n200\n5\n100\n70\n10\n800\n0.5\n3\n0.5\n4\n2.5\n3\n2\n80\n")
r = gustlife.calculate(answers)
assert r.classic_report() == open("/check/band_split_10km.kavrel", "rb").read()
rows = gustlife.batch([answers, answers])
assert len(rows) == 2, rows
grid = gustlife.sweep(answers, SN1=gustlife.steps(60, 120, 4))
assert len(grid) == 5, grid  # 60 to 120 in 4 steps
print("ok: python3: calculate gives the bytes of the classic report; batch and sweep give their rows")
EOF'
check python3-gustlife "" "$apt_install /check/$(basename "$(deb python3-gustlife)")" \
  "$use_module" python3-gustlife

use_library='test -s /usr/include/gustlife/gustlife.h
test -s /usr/lib/x86_64-linux-gnu/libgustlife.a
test -s /usr/lib/x86_64-linux-gnu/cmake/gustlife/gustlifeConfig.cmake
echo "ok: the headers, the archive and the CMake package in place"'
check libgustlife-dev "" "$apt_install /check/$(basename "$(deb libgustlife-dev)")" \
  "$use_library" libgustlife-dev

if [ -n "$old" ]; then
  upgrade="$apt_install /check/old.deb
dpkg-query -W -f='\${Version}\n' gustlife | grep -qx 1.1.0
$apt_install /check/$(basename "$(deb gustlife)") /check/$(basename "$(deb python3-gustlife)") /check/$(basename "$(deb libgustlife-dev)")
dpkg-query -W -f='\${Package} \${Version}\n' gustlife python3-gustlife libgustlife-dev
test ! -e /usr/lib/python3.11/dist-packages/gustlife
test ! -e /usr/lib/libgustlife.a"
  check upgrade "$apt_install man-db systemd" "$upgrade" "$use_programs
$use_module" "gustlife python3-gustlife libgustlife-dev"
fi
echo "== every package installed, worked, and left nothing behind"
