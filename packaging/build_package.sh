#!/usr/bin/env bash
# Builds the Debian source and binary packages as Debian does, from a clean copy of this tree:
# the source package with dpkg-source, then the binary package with dpkg-buildpackage, its
# log in OUT/build.log. OUT must not exist yet. The options go to dpkg-buildpackage.
#   packaging/build_package.sh OUT [dpkg-buildpackage option...]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: packaging/build_package.sh OUT [dpkg-buildpackage option...]" >&2; exit 2; }
mkdir "$1"
out=$(cd "$1" && pwd)
shift

# The tree without what building it leaves: a checkout's files, else all but the build folders.
mkdir "$out/octavue"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z -co --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -x -C "$out/octavue"
else
  tar -C "$source_dir" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -x -C "$out/octavue"
fi

# Debian 12 builds it as Debian's backports do: the version sorts before the source's own
# (0.1.0~bpo12+1 < 0.1.0), so that upgrading to Debian 13 brings that release's build, and the
# .changes tells every change since nothing was installed (-v0).
if [ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" = bookworm ]; then
  changelog=$out/octavue/debian/changelog
  version=$(dpkg-parsechangelog -l "$changelog" -S Version)
  # Dated a second after the entry it follows, so that the same tree makes the same package.
  date=$(date -R -u -d "@$(($(dpkg-parsechangelog -l "$changelog" -S Timestamp) + 1))")
  { printf 'octavue (%s~bpo12+1) bookworm-backports; urgency=medium\n\n' "$version"
    printf '  * Rebuilt for Debian 12.\n\n -- octavue project <octavue@example.org>  %s\n\n' "$date"
    cat "$changelog"; } >"$changelog.new"
  mv "$changelog.new" "$changelog"
  set -- -v0 "$@"
fi

echo "-- dpkg-source -b"
(cd "$out" && dpkg-source -b octavue) >"$out/source.log" 2>&1 || { cat "$out/source.log"; exit 1; }
echo "-- dpkg-buildpackage -us -uc -b $*"
(cd "$out/octavue" && dpkg-buildpackage -us -uc -b "$@") >"$out/build.log" 2>&1 ||
  { tail -60 "$out/build.log"; echo "the package did not build (log: $out/build.log)"; exit 1; }
ls "$out"/*.deb
