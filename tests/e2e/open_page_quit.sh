#!/usr/bin/env bash
# End to end: runs the built octavue on the X display in DISPLAY and drives it with real input
# only: Alt+N, a typed path, Enter, "Suivants", "Fermer", Alt+Q. Every wait is bounded.
# Usage: open_page_quit.sh path/to/octavue
# Under autopkgtest, the screen with the main window and with the viewer is kept among the test's
# artifacts (main-window.png, viewer.png).
set -uo pipefail
program=${1:?usage: open_page_quit.sh path/to/octavue}

source "$(dirname "$0")/common.sh"
require xdotool import convert

file="$work/sample.bin"
head -c 1300 /dev/urandom >"$file"

visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }
main_window() { visible_windows | head -1 | grep .; }
other_window() { visible_windows | grep -vx "$main" | head -1 | grep .; }
viewer_window() { xdotool search --onlyvisible --name "1300  octets\$" 2>/dev/null | head -1 | grep .; }
keep_screen() { [ -z "${AUTOPKGTEST_ARTIFACTS:-}" ] || { sleep 0.5 && import -window root "$AUTOPKGTEST_ARTIFACTS/$1"; }; }
snapshot() { import -window "$viewer" "$work/$1.png" 2>/dev/null && md5sum <"$work/$1.png"; }

# An X server that has just lost its last client resets and refuses connections meanwhile:
# a program that could not reach the display is started again.
up_or_ended() { main_window >/dev/null || ! kill -0 "$pid" 2>/dev/null; }
for attempt in 1 2 3; do
  QT_QPA_PLATFORM=xcb "$program" >"$work/log" 2>&1 &
  pid=$!
  wait_for 15 up_or_ended
  main_window >/dev/null && break
  kill -0 "$pid" 2>/dev/null && fail "the main window did not come up"
  wait "$pid"
  pid=
  [ "$attempt" -eq 3 ] && fail "octavue could not start"
  sleep 1
done
main=$(main_window)
keep_screen main-window.png

press_until "$main" alt+n 3 other_window >/dev/null || fail "Alt+N did not open the file dialog"
dialog=$(other_window)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$file"
xdotool key Return
# A completion list may take the first Enter; the dialog then needs a second one.
if ! wait_for 3 viewer_window >/dev/null; then
  visible_windows | grep -qx "$dialog" && xdotool windowfocus --sync "$dialog" key Return
fi
wait_for 10 viewer_window >/dev/null || fail "the viewer did not come up with its caption"
viewer=$(viewer_window)
[ "$(xdotool getwindowname "$viewer")" = "$file 1300  octets" ] ||
  fail "the viewer's caption is '$(xdotool getwindowname "$viewer")'"

# The toolbar's buttons are 93 pixels wide: "Suivants" is the third, "Fermer" the fifth.
eval "$(xdotool getwindowgeometry --shell "$viewer")"
before=$(snapshot before)
keep_screen viewer.png
# The toolbar's icons are drawn in navy: none shows when Qt cannot read their SVG.
navy=$(convert "$work/before.png" -crop "$((6 * 93))x28+0+0" txt:- | grep -ci '#000080')
[ "$navy" -ge 100 ] || fail "the toolbar shows no icon ($navy navy pixels)"
xdotool mousemove $((X + 2 * 93 + 46)) $((Y + 16)) click 1
changed() { [ "$(snapshot after)" != "$before" ]; }
wait_for 5 changed || fail "\"Suivants\" did not change the page"
[ "$(xdotool getwindowname "$viewer")" = "$file 1300  octets" ] || fail "paging changed the caption"

xdotool mousemove $((X + 4 * 93 + 46)) $((Y + 16)) click 1
viewer_gone() { ! visible_windows | grep -qx "$viewer"; }
wait_for 10 viewer_gone || fail "\"Fermer\" did not close the viewer"

ended() { ! kill -0 "$pid" 2>/dev/null; }
press_until "$main" alt+q 3 ended || fail "Alt+Q did not end the program"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "octavue ended with status $status"
echo "e2e: opened, paged, closed and quit"
