#!/usr/bin/env bash
# End to end: octavue keeps nothing between runs. Started with an empty home folder, driven by
# real input (the open dialog cancelled, a file opened, the viewer closed, the program quit),
# it leaves the home folder empty: Qt's file dialog wrote its history to ~/.config/QtProject.conf.
# Runs the built program on the X display in DISPLAY.
# Usage: home_left_empty.sh path/to/octavue
set -uo pipefail
program=${1:?usage: home_left_empty.sh path/to/octavue}

source "$(dirname "$0")/common.sh"
require xdotool

home="$work/home"
mkdir "$home"
file="$work/sample.bin"
head -c 1300 /dev/urandom >"$file"

viewer_up() { xdotool search --onlyvisible --name "1300  octets\$" >/dev/null 2>&1; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

# The home folder is the only place the program could write to: the desktop's folders are
# not set, so everything that would follow them falls back to the home folder.
env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$home" \
  QT_QPA_PLATFORM=xcb "$program" >"$work/log" 2>&1 &
pid=$!
wait_for 15 shown 1 || fail "the main window did not come up"
main=$(xdotool search --onlyvisible --pid "$pid" | head -1)

press_until "$main" alt+n 5 shown 2 || fail "Alt+N did not open the file dialog"
# The dialog may show before it has the keyboard: Escape goes to it, again if unheard.
dialog=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$main" | head -1)
press_until "$dialog" Escape 5 shown 1 || fail "Escape did not cancel the dialog"
press_until "$main" alt+n 5 shown 2 || fail "Alt+N did not open the file dialog again"
xdotool type --delay 5 "$file"
xdotool key Return
wait_for 10 viewer_up || fail "the viewer did not come up"
viewer=$(xdotool search --onlyvisible --name "1300  octets\$" | head -1)
xdotool mousemove --window "$viewer" $((4 * 93 + 46)) 16 click 1 # "Fermer"
wait_for 10 shown 1 || fail "\"Fermer\" did not close the viewer"
press_until "$main" alt+q 5 ended || fail "Alt+Q did not end the program"
wait "$pid"
pid=

left=$(find "$home" -mindepth 1)
[ -z "$left" ] || fail "the home folder is no longer empty: $left"
echo "e2e: the home folder is still empty"
