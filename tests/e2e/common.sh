# Shared by the end-to-end scripts, sourced right after they take `program`: the failure
# report, the check that the display and the tools are there, a work folder that goes at exit
# together with the program (`pid`), and bounded waits.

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

# How many windows of the program are on screen, and whether that is `count`.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
shown() { [ "$(windows)" -eq "$1" ]; } # count
