#!/usr/bin/env bash
# End to end: octavue takes no command line, and Qt's own options do nothing either. The main
# window started with -reverse, -style and -stylesheet looks exactly as it does without them:
# same place, same size, same pixels. The environment still counts: QT_SCALE_FACTOR=2 makes
# the window twice as large. Runs the built program on the X display in DISPLAY.
# Usage: arguments_ignored.sh path/to/octavue
set -uo pipefail
program=${1:?usage: arguments_ignored.sh path/to/octavue}

source "$(dirname "$0")/common.sh"
require xdotool import compare

printf 'QWidget { background: red; color: yellow; font: 20px; }\n' >"$work/red.qss"

main_window() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 | grep .; }

# Starts the program with `arguments`, takes its main window's picture and place, and ends it.
# `scale` is the QT_SCALE_FACTOR it is given.
picture() { # name, arguments...
  local name=$1
  shift
  QT_SCALE_FACTOR=${scale:-1} QT_QPA_PLATFORM=xcb "$program" "$@" >"$work/$name.log" 2>&1 &
  pid=$!
  wait_for 15 main_window >/dev/null || fail "$name: the main window did not come up"
  local main
  main=$(main_window)
  xdotool windowfocus --sync "$main" 2>/dev/null
  sleep 0.5
  xdotool getwindowgeometry "$main" | tail -n +2 >"$work/$name.place"
  import -window "$main" "$work/$name.png" || fail "$name: no picture of the main window"
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=
}

picture plain
picture with-arguments -reverse -style windows -stylesheet "$work/red.qss" -qwindowgeometry 90x40+5+5
cmp -s "$work/plain.place" "$work/with-arguments.place" ||
  fail "the arguments moved or resized the window: $(cat "$work/with-arguments.place")"
differing=$(compare -metric AE "$work/plain.png" "$work/with-arguments.png" null: 2>&1)
[ "$differing" = 0 ] || fail "the arguments changed $differing pixels of the main window"

scale=2 picture scaled
width() { sed -nE 's/.*Geometry: ([0-9]+)x.*/\1/p' "$work/$1.place"; }
[ "$(width scaled)" -eq $((2 * $(width plain))) ] ||
  fail "QT_SCALE_FACTOR=2 made the window $(width scaled) pixels wide, not twice $(width plain)"
echo "e2e: -reverse, -style, -stylesheet and -qwindowgeometry changed nothing; QT_SCALE_FACTOR did"
