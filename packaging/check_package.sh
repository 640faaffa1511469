#!/usr/bin/env bash
# Checks what packaging/build_package.sh made in OUT: lintian on the source and the binary
# package (every tag shown fails: each is mended or overridden with its reason), blhc on the
# build's log, each installed file's own checker, that apt installs the package here with
# everything it loads at run time, and the autopkgtest's smoke test against its binary.
#   packaging/check_package.sh OUT
set -euo pipefail
out=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step() { echo "-- $*"; }
deb=$(ls "$out"/octavue_*.deb)
dsc=$(ls "$out"/octavue_*.dsc)
changes=$(ls "$out"/octavue_*.changes)

step "lintian -I --pedantic"
lintian --version
# Lintian's note that it runs as root is no tag. It ends with 1 when it shows an error, with
# more when it could not run.
status=0
lintian -I --pedantic --tag-display-limit 0 "$dsc" "$changes" >"$work/lintian.txt" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$status" -le 1 ] || { echo "lintian could not run"; exit 1; }
if grep -qE '^[EWIPX]: ' "$work/lintian.txt"; then
  echo "lintian has tags to mend or override"
  exit 1
fi

step "blhc (the hardening flags reach the compiler and the linker)"
blhc --debian --line-numbers "$out/build.log"

step "the files installed"
dpkg-deb -x "$deb" "$work/root"
files=$work/root/usr/share
for file in ../bin/octavue applications/octavue.desktop icons/hicolor/scalable/apps/octavue.svg \
  icons/hicolor/{48x48,128x128,256x256}/apps/octavue.png \
  metainfo/io.github.octavue.octavue.metainfo.xml man/man1/octavue.1.gz doc/octavue/copyright; do
  [ -s "$files/$file" ] || { echo "missing: $file"; exit 1; }
done
for size in 48 128 256; do
  identify -format '%w %h\n' "$files/icons/hicolor/${size}x${size}/apps/octavue.png" |
    grep -qx "$size $size" || { echo "icon $size is not ${size}x${size}"; exit 1; }
done
desktop-file-validate "$files/applications/octavue.desktop"
appstreamcli validate --no-net "$files/metainfo/io.github.octavue.octavue.metainfo.xml"
zcat "$files/man/man1/octavue.1.gz" | mandoc -Tlint -W warning

step "apt installs it here, with everything it loads at run time"
dpkg-deb --field "$deb" Package Version Maintainer Depends
dpkg-deb --field "$deb" Maintainer | grep -q '^octavue project' || { echo "bad maintainer"; exit 1; }
apt-get install --simulate -q "$deb" >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt"; echo "apt cannot install the package on this system"; exit 1; }
# The packages an install brings: those named, and all they depend on (apt names each
# package it reaches on a line of its own).
depends=$(dpkg-deb --field "$deb" Depends | sed -E 's/\([^)]*\)//g; s/[,|]/ /g')
# shellcheck disable=SC2086 # one word a package
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $depends 2>/dev/null | grep -v '^ ' | tr -d '<>' |
  sort -u >"$work/brought"
owners=$("$source_dir/debian/runtime-depends" "$(dpkg-architecture -qDEB_HOST_MULTIARCH)")
for owner in ${owners//,/ }; do
  grep -qx "$owner" "$work/brought" ||
    { echo "installing the package does not bring $owner"; exit 1; }
done

step "the autopkgtest's smoke test, on the package's binary"
(cd "$source_dir" && debian/tests/smoke "$work/root/usr/bin/octavue")
echo "package checks passed"
