#!/usr/bin/env bash
# End to end: names that are not UTF-8. A file named "caf\xe9.bin" and a folder "d\xe9j\xe0"
# (Latin-1 bytes) are listed by the open dialog, shown with U+FFFD for each such byte, and
# opened with the mouse: a double-click on the file, then on the folder and on the file in it.
# Runs the built program on the X display in DISPLAY, in the folder that holds them.
# Usage: raw_names.sh path/to/octavue
set -uo pipefail
program=${1:?usage: raw_names.sh path/to/octavue}

source "$(dirname "$0")/common.sh"
require xdotool

folder="$work/names"
latin1_file=$(printf 'caf\xe9.bin')
latin1_folder=$(printf 'd\xe9j\xe0')
mkdir -p "$folder/$latin1_folder"
head -c 1300 /dev/urandom >"$folder/$latin1_file"
head -c 700 /dev/urandom >"$folder/$latin1_folder/dedans.bin"
# How the names show: each byte that is not UTF-8 as U+FFFD.
shown_file=$(printf 'caf\xef\xbf\xbd.bin')
shown_folder=$(printf 'd\xef\xbf\xbdj\xef\xbf\xbd')

ended() { ! kill -0 "$pid" 2>/dev/null; }
viewer() { xdotool search --onlyvisible --name "$1  octets\$" 2>/dev/null | head -1 | grep .; }
# The list's rows as the dialog first shows them: folders first, 18 pixels apart.
double_click_row() { # row
  xdotool mousemove --window "$dialog" 150 $((70 + 18 * $1)) click --repeat 2 --delay 120 1
}
open_dialog() {
  press_until "$main" alt+n 5 shown 2 || fail "Alt+N did not open the file dialog"
  dialog=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$main" | head -1)
  sleep 0.5 # the list lays out its rows as it shows
}
close_viewer() { # viewer window
  xdotool mousemove --window "$1" $((4 * 93 + 46)) 16 click 1 # "Fermer"
  wait_for 10 shown 1 || fail "\"Fermer\" did not close the viewer"
}

(cd "$folder" && QT_QPA_PLATFORM=xcb exec "$program") >"$work/log" 2>&1 &
pid=$!
wait_for 15 shown 1 || fail "the main window did not come up"
main=$(xdotool search --onlyvisible --pid "$pid" | head -1)

open_dialog
double_click_row 1
wait_for 10 viewer 1300 >/dev/null || fail "a double-click on $shown_file did not open it"
caption=$(xdotool getwindowname "$(viewer 1300)")
[ "$caption" = "$folder/$shown_file 1300  octets" ] || fail "the viewer's caption is '$caption'"
close_viewer "$(viewer 1300)"

open_dialog
double_click_row 0
sleep 0.5
double_click_row 0
wait_for 10 viewer 700 >/dev/null || fail "the file in $shown_folder did not open"
caption=$(xdotool getwindowname "$(viewer 700)")
[ "$caption" = "$folder/$shown_folder/dedans.bin 700  octets" ] ||
  fail "the viewer's caption is '$caption'"
close_viewer "$(viewer 700)"

press_until "$main" alt+q 5 ended || fail "Alt+Q did not end the program"
wait "$pid"
pid=
echo "e2e: a file and a folder named in Latin-1 listed and opened with the mouse"
