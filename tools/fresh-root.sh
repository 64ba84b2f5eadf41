# Fresh Debian 12 roots for the checks of tools/fresh-root-check.sh and tools/package-check.sh,
# sourced by both (bash). A minimal root is made by debootstrap once and kept as a tarball; each
# check unpacks it into a root of its own and runs its commands there under chroot, with /proc,
# /sys and /dev mounted, no locale variable and nothing of this machine's but its resolv.conf.
#
#   GUSTLIFE_FRESH_ROOT=FILE   the tarball: used if it exists, else made there and kept (CI makes
#                              it once per run); without it, a temporary one
#   GUSTLIFE_MIRROR=URL        the Debian mirror (http://deb.debian.org/debian)
# Needs root and debootstrap. The caller sets $work (a folder of its own) before sourcing.

fresh_mounted=()
fresh_cleanup() {
  local i
  for ((i = ${#fresh_mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${fresh_mounted[i]}" 2>/dev/null || true
  done
  fresh_mounted=()
}

# The tarball of a minimal root, its package lists fetched (made once).
fresh_base() {
  local tarball=${GUSTLIFE_FRESH_ROOT:-$work/base.tar}
  local mirror=${GUSTLIFE_MIRROR:-http://deb.debian.org/debian}
  if [ ! -s "$tarball" ]; then
    echo "== a minimal Debian 12 root ($mirror), kept as $tarball" >&2
    local base=$work/base
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
      { tail -n 20 "$work/debootstrap.log" >&2; return 1; }
    cp /etc/resolv.conf "$base/etc/resolv.conf"
    chroot "$base" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin apt-get update -qq \
      >>"$work/debootstrap.log" 2>&1 || { tail -n 20 "$work/debootstrap.log" >&2; return 1; }
    rm -f "$base/var/cache/apt/"*.bin
    tar -C "$base" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf --one-file-system "$base"
  fi
  echo "$tarball"
}

# fresh_root DIR: a new root in DIR, unpacked from the tarball, with /proc, /sys and /dev. The
# packages apt downloads are kept in $work/archives for the next root.
fresh_root() {
  local root=$1 tarball fs
  tarball=$(fresh_base)
  mkdir -p "$root" "$work/archives/partial"
  tar -xf "$tarball" -C "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  for fs in proc sys dev; do
    mount --rbind "/$fs" "$root/$fs"
    mount --make-rslave "$root/$fs"
    fresh_mounted+=("$root/$fs")
  done
  mount --bind "$work/archives" "$root/var/cache/apt/archives"
  fresh_mounted+=("$root/var/cache/apt/archives")
}

# in_root DIR COMMAND: COMMAND under sh in the root, with no locale variable (as cron, a container
# or a chroot has it) and CI=true, so that a test that would skip for a missing tool fails.
in_root() {
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root CI=true \
    DEBIAN_FRONTEND=noninteractive /bin/sh -c "$2"
}

# The files of the root, but for what apt, dpkg and the kernel's folders keep of their own.
root_files() {
  (cd "$1" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
      -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o -path ./var/lib/dpkg \
      -o -path ./run \) -prune -o -print | LC_ALL=C sort)
}
