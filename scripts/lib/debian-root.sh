# Sourced by the scripts that work in a fresh Debian root (scripts/check-debian13,
# scripts/check-package): makes a minimal root with debootstrap, mounts what programs in it
# need, and copies this checkout's committed tree into it. The caller runs as root and sets
#   source_dir  the checkout
# then calls use_root RELEASE [ROOT]. ROOT (default: a new temporary folder) is kept when
# given, so a second run reuses its installed packages; a temporary one is removed at the end.

root=
keep=1
mounted=()

leave_root() {
  local point i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    point=${mounted[i]}
    umount -l "$point" 2>/dev/null
  done
  [ "$keep" -eq 1 ] || [ -z "$root" ] || rm -rf --one-file-system "$root"
}

mount_in_root() { # type or --bind, source, point inside the root
  local point=$root/$3
  mkdir -p "$point"
  mountpoint -q "$point" && return 0 # left by an earlier run that was killed
  if [ "$1" = --bind ]; then mount --bind "$2" "$point"; else mount -t "$1" "$2" "$point"; fi &&
    mounted+=("$point")
}

# The mirror this machine's own sources name, else Debian's.
debian_mirror() {
  local mirror
  mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' \
    /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
    grep -oE 'https?://[^ ]+' | head -1)
  echo "${mirror:-http://deb.debian.org/debian}"
}

use_root() { # release codename, then the root's folder or nothing
  local release=$1 mirror
  root=${2:-}
  trap leave_root EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  if [ -z "$root" ]; then
    root=$(mktemp -d "/var/tmp/octavue-$release.XXXXXX")
    keep=0
  fi
  mkdir -p "$root"
  root=$(cd "$root" && pwd)

  if ! [ -x "$root/usr/bin/apt-get" ]; then
    command -v debootstrap >/dev/null ||
      { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap; } ||
      return 1
    mirror=$(debian_mirror)
    echo "making a Debian $release root in $root from $mirror"
    debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
      { tail -20 "$root.debootstrap.log"; return 1; }
    rm -f "$root.debootstrap.log"
  fi
  grep -q "VERSION_CODENAME=$release" "$root/etc/os-release" ||
    { echo "$root is not a Debian $release root"; return 1; }

  mount_in_root proc proc proc || return 1
  mount_in_root sysfs sys sys || return 1
  mount_in_root --bind /dev dev || return 1
  mount_in_root --bind /dev/pts dev/pts || return 1
  mount_in_root tmpfs tmpfs dev/shm || return 1
  mount_in_root tmpfs tmpfs tmp || return 1
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null

  # The committed tree, as a user's clone has it.
  rm -rf "$root/octavue"
  git -C "$source_dir" archive --format=tar --prefix=octavue/ HEAD | tar -x -C "$root" || return 1
}

in_root() { # a bash command, run in the root's /octavue
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive /bin/bash -c "set -o pipefail; cd /octavue && $1"
}
