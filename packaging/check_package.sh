#!/usr/bin/env bash
# Builds the .deb from a configured build folder, runs each artefact's checker, then installs
# the package into a throw-away root and runs the end-to-end smoke test against that binary.
#   check_package.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step() { echo "-- $*"; }

step "install rules"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
stage=$work/stage/usr
for file in bin/octavue share/applications/octavue.desktop \
  share/icons/hicolor/scalable/apps/octavue.svg \
  share/icons/hicolor/{48x48,128x128,256x256}/apps/octavue.png \
  share/metainfo/io.github.octavue.octavue.metainfo.xml share/man/man1/octavue.1.gz; do
  [ -s "$stage/$file" ] || { echo "missing: $file"; exit 1; }
done
for size in 48 128 256; do
  identify -format '%w %h\n' "$stage/share/icons/hicolor/${size}x${size}/apps/octavue.png" \
    | grep -qx "$size $size" || { echo "icon $size is not ${size}x${size}"; exit 1; }
done

step "desktop-file-validate"
desktop-file-validate "$stage/share/applications/octavue.desktop"
step "appstreamcli validate"
appstreamcli validate --no-net "$stage/share/metainfo/io.github.octavue.octavue.metainfo.xml"
step "mandoc -Tlint"
zcat "$stage/share/man/man1/octavue.1.gz" | mandoc -Tlint -W warning

step "cpack"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/octavue_*.deb)
dpkg-deb --field "$deb" Package Version Maintainer Depends
dpkg-deb --field "$deb" Maintainer | grep -q '^octavue project' || { echo "bad maintainer"; exit 1; }

step "lintian (errors fail, warnings listed)"
lintian --tag-display-limit 0 "$deb" | tee "$work/lintian.txt" || true
if grep -q '^E:' "$work/lintian.txt"; then exit 1; fi

step "apt installs it here, with everything it loads at run time"
apt-get install --simulate -q "$deb" >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt"; echo "apt cannot install the package on this system"; exit 1; }
# The packages an install brings: those named, and all they depend on (apt names each
# package it reaches on a line of its own).
depends=$(dpkg-deb --field "$deb" Depends | sed -E 's/\([^)]*\)//g; s/[,|]/ /g')
# shellcheck disable=SC2086 # one word a package
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $depends 2>/dev/null | grep -v '^ ' | tr -d '<>' |
  sort -u >"$work/brought"
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/*/qt6/plugins)
qt_texts=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null || echo /usr/share/qt6/translations)
for file in "$qt_plugins/platforms/libqxcb.so" "$qt_plugins/imageformats/libqsvg.so" \
  "$qt_plugins/iconengines/libqsvgicon.so" '*/DejaVuSansMono.ttf' '*/DejaVuSans.ttf' \
  "$qt_texts/qtbase_fr.qm"; do
  owner=$(dpkg-query -S "$file" 2>/dev/null | grep -v '^diversion' | head -1 | sed -E 's/[:,].*//')
  [ -n "$owner" ] || { echo "no package holds $file here"; exit 1; }
  grep -qx "$owner" "$work/brought" ||
    { echo "installing the package does not bring $file (in $owner)"; exit 1; }
done

step "smoke test of the installed binary"
dpkg-deb -x "$deb" "$work/root"
bash "$source_dir/tests/e2e/open_page_quit.sh" "$work/root/usr/bin/octavue"
echo "package checks passed"
