# Shared by the end-to-end scripts, sourced right after they take `program`: the failure
# report, the check that the display and the tools are there, a work folder that goes at exit
# together with the program (`pid`), bounded waits, and keys pressed until they are heard.

# Reports the failure, with what the program printed to $work/log, and ends the test.
fail() {
  echo "e2e: $*" >&2
  [ -s "${work:-}/log" ] && sed 's/^/octavue: /' "$work/log" >&2
  exit 1
}

# The X display of the test run, and the tools the script drives it with.
require() { # tools...
  [ -n "${DISPLAY:-}" ] || fail "no X display: DISPLAY is not set"
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || fail "$tool is missing"; done
}

work=$(mktemp -d)
# Whatever happens, the program does not outlive the test.
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Polls `condition` every `poll` seconds (0.1 unless the script sets it) for at most `seconds`.
wait_for() { # seconds, condition...
  local tries i
  tries=$(awk -v s="$1" -v p="${poll:-0.1}" 'BEGIN { print int(s / p) }')
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep "${poll:-0.1}"
  done
  return 1
}

# Presses `keys` in `window` until `condition` holds, waiting up to `seconds` after each press,
# three presses at most: without a window manager the program may get a key before it has
# taken in that its window has the focus, and the key goes unheard.
press_until() { # window, keys, seconds, condition...
  local window=$1 keys=$2 seconds=$3
  shift 3
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" key "$keys"
    wait_for "$seconds" "$@" && return 0
  done
  return 1
}

# How many windows of the program are on screen, and whether that is `count`.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
shown() { [ "$(windows)" -eq "$1" ]; } # count
