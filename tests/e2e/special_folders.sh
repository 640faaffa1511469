#!/usr/bin/env bash
# End to end: the open dialog lists /proc, /sys and /dev without opening a file in them (a
# file such as /proc/kmsg blocks for good when read), and the program answers throughout.
# The built program runs under strace on the X display in DISPLAY; every file it opens while
# the dialog lists those folders is looked at, and so is when it is back in its event loop.
# Usage: special_folders.sh path/to/octavue
set -uo pipefail
program=${1:?usage: special_folders.sh path/to/octavue}

source "$(dirname "$0")/common.sh"
require xdotool strace

# Whatever happens, neither the program nor its tracer outlives the test.
trap 'kill -9 ${pid:-} ${tracer:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

ended() { ! kill -0 "$pid" 2>/dev/null; }
program_started() { pid=$(ps -o pid= --ppid "$tracer" | tr -d ' ' | grep .); }
# Opened, after line `from` of the trace, inside `folder` and not as a folder.
files_opened() { # from, folder
  tail -n +"$1" "$work/trace" | grep -E "open(at)?2?\(.*\"$2/[^\"]*\"" | grep -v O_DIRECTORY
}
# The dialog has opened the folder to list it, after line `from`, and the program's main
# thread, which lists it, has then gone back to wait for events in poll: whatever the listing
# opens, it has opened by then.
listed() { # from, folder
  tail -n +"$1" "$work/trace" | awk -v folder="\"$2\"" -v main="$pid " '
    /open(at)?2?\(/ && index($0, folder) && /O_DIRECTORY/ { opened = 1 }
    opened && index($0, main) == 1 && /poll\(/ { found = 1; exit }
    END { exit !found }'
}

QT_QPA_PLATFORM=xcb strace -f -e 'trace=/^(open|openat|openat2|poll|ppoll)$' -o "$work/trace" \
  "$program" >"$work/log" 2>&1 &
tracer=$!
# Traced, the program starts slowly.
wait_for 30 program_started || fail "the program did not start"
wait_for 30 shown 1 || fail "the main window did not come up"
main=$(xdotool search --onlyvisible --pid "$pid" | head -1)
press_until "$main" alt+n 5 shown 2 || fail "Alt+N did not open the file dialog"
dialog=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$main" | head -1)

for folder in /proc /sys /dev; do
  from=$(($(wc -l <"$work/trace") + 1))
  xdotool windowfocus --sync "$dialog" key ctrl+a
  xdotool type --delay 5 "$folder/"
  xdotool key Return
  wait_for 10 listed "$from" "$folder" || fail "the dialog did not list $folder"
  opened=$(files_opened "$from" "$folder")
  [ -z "$opened" ] || fail "listing $folder opened files: $(head -5 <<<"$opened")"
done

xdotool windowfocus --sync "$dialog" key Escape
wait_for 5 shown 1 || fail "the program no longer answers: the dialog did not close"
xdotool windowfocus --sync "$main" key alt+q
wait_for 10 ended || fail "Alt+Q did not end the program"
wait "$tracer"
pid= tracer=
echo "e2e: /proc, /sys and /dev listed without opening a file in them"
