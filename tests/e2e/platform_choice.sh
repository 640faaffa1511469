#!/usr/bin/env bash
# End to end: which of Qt's platform plugins octavue starts on. Where an X server is reachable
# it is used, on a Wayland desktop too, since only X keeps the windows' places; a user's own
# QT_QPA_PLATFORM wins; a plugin that cannot start ends the program with a message and exit
# status 1, never an abort. Needs no compositor: the Wayland socket named does not exist.
# Usage: platform_choice.sh path/to/octavue
set -uo pipefail
program=${1:?usage: platform_choice.sh path/to/octavue}

source "$(dirname "$0")/common.sh"
require xdotool

# A Wayland session whose compositor is not there: XDG_SESSION_TYPE=wayland makes Qt itself
# pick its Wayland plugin.
wayland_session=(XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=octavue-none)

# Runs the program in the environment given (VARIABLE=value..., then -u to unset) and reports
# its exit status; a program still running after 20 s fails the test.
ends_with() { # expected status, env arguments...
  local expected=$1 status
  shift
  timeout -s KILL 20 env -u QT_QPA_PLATFORM "$@" "$program" >"$work/log" 2>&1
  status=$?
  [ "$status" -eq 137 ] && fail "$*: still running after 20 s"
  [ "$status" -eq "$expected" ] || fail "$*: exit status $status, expected $expected"
}

# Plugins that cannot start: no X server, or a Wayland compositor that is not there.
ends_with 1 -u DISPLAY "${wayland_session[@]}"
grep -q "^octavue : impossible d'ouvrir les fenêtres" "$work/log" ||
  fail "no message of the program's own on stderr"
ends_with 1 -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work"
ends_with 1 "${wayland_session[@]}" QT_QPA_PLATFORM=wayland # the user's choice, though X is there

# On the Wayland session with XWayland, the X server serves: the main window at its place.
env -u QT_QPA_PLATFORM "${wayland_session[@]}" "$program" >"$work/log" 2>&1 &
pid=$!
main_window() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 | grep .; }
wait_for 15 main_window >/dev/null || fail "on a Wayland session with DISPLAY set, no X window"
echo "e2e: X where it is reachable, the user's choice first, a clean end where none starts"
