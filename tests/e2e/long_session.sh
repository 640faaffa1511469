#!/usr/bin/env bash
# End to end: a long session of the built octavue on the X display in DISPLAY, driven by real
# input: 300 rounds of Alt+N and Escape (the open dialog cancelled), then Alt+N and Enter (the
# file chosen before, which the dialog starts on) and "Fermer". The memory that the process
# holds (its resident set) must stay within 2 MiB of what it was at round 50.
# Usage: long_session.sh path/to/octavue
set -uo pipefail
program=${1:?usage: long_session.sh path/to/octavue}
rounds=300 warmed=50 allowed_kib=2048

source "$(dirname "$0")/common.sh"
require xdotool
poll=0.05

file="$work/sample.bin"
head -c 1300 /dev/urandom >"$file"

viewer_up() { xdotool search --onlyvisible --name "1300  octets\$" >/dev/null 2>&1; }
resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

QT_QPA_PLATFORM=xcb "$program" >"$work/log" 2>&1 &
pid=$!
wait_for 15 shown 1 || fail "the main window did not come up"
main=$(xdotool search --onlyvisible --pid "$pid" | head -1)

open_dialog() {
  press_until "$main" alt+n 5 shown 2 || return 1
  dialog=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$main" | head -1)
}
# Keys to the dialog's window, which may show before it has the keyboard.
to_dialog() { xdotool windowfocus --sync "$dialog" "$@"; } # xdotool command...
close_viewer() {
  local viewer
  viewer=$(xdotool search --onlyvisible --name "1300  octets\$" | head -1)
  [ -n "$viewer" ] || return 1
  xdotool mousemove --window "$viewer" $((4 * 93 + 46)) 16 click 1 # "Fermer"
  wait_for 10 shown 1
}

# The first round names the file; later ones take it from where the dialog starts.
open_dialog || fail "Alt+N did not open the file dialog"
to_dialog type --delay 5 "$file"
to_dialog key Return
# A completion list may take the first Enter; the dialog then needs a second one.
if ! wait_for 3 viewer_up && xdotool search --onlyvisible --pid "$pid" | grep -qx "$dialog"; then
  to_dialog key Return
fi
wait_for 10 viewer_up || fail "the viewer did not come up"
close_viewer || fail "\"Fermer\" did not close the viewer"

for ((round = 1; round <= rounds; round++)); do
  open_dialog || fail "round $round: Alt+N did not open the file dialog"
  to_dialog key Escape
  wait_for 10 shown 1 || fail "round $round: Escape did not cancel the dialog"
  open_dialog || fail "round $round: Alt+N did not open the file dialog again"
  to_dialog key Return
  wait_for 10 viewer_up || fail "round $round: the viewer did not come up"
  close_viewer || fail "round $round: \"Fermer\" did not close the viewer"
  [ "$round" -eq "$warmed" ] && at_warmed=$(resident_kib)
  ((round % 50 == 0)) && echo "e2e: round $round: $(resident_kib) KiB resident"
done
last=$(resident_kib)
growth=$((last - at_warmed))
echo "e2e: from round $warmed to round $rounds: ${growth} KiB"
[ "$growth" -le "$allowed_kib" ] || fail "the resident set grew by ${growth} KiB"
