#!/usr/bin/env bash
# Runs a command inside its own X session: a fresh Xvfb with a small window
# manager (JUCE 7 stops with an X "BadAtom" error when it opens a window on a
# bare Xvfb without one), torn down afterwards. The screen holds a plug-in
# window at its largest size.
#   tests/window/with-display.sh <command> [arguments...]
set -euo pipefail

# Xvfb picks a free display number itself and writes it to the descriptor
# given, so runs started at the same moment never share one.
numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3> "$numberFile" > /dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
    kill "$xvfb" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -f "$numberFile"
}
trap cleanup EXIT

for _ in $(seq 1 100); do
    [ -s "$numberFile" ] && break
    sleep 0.05
done
[ -s "$numberFile" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n 1 "$numberFile")"
export DISPLAY="$display"
for _ in $(seq 1 100); do
    xdotool getdisplaygeometry > /dev/null 2>&1 && break
    sleep 0.05
done
xdotool getdisplaygeometry > /dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }

twm -display "$display" > /dev/null 2>&1 &
wm=$!
sleep 0.3

"$@"
