#!/usr/bin/env bash
# Runs a command inside its own X session: a fresh Xvfb with a small window
# manager (JUCE 7 stops with an X "BadAtom" error when it opens a window on a
# bare Xvfb without one), torn down afterwards.
#   tests/window/with-display.sh <command> [arguments...]
set -euo pipefail

display=""
for number in $(seq 91 160); do
    if [ ! -e "/tmp/.X${number}-lock" ] && [ ! -e "/tmp/.X11-unix/X${number}" ]; then
        display=":${number}"
        break
    fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp -noreset > /dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
    kill "$xvfb" 2> /dev/null || true
    wait 2> /dev/null || true
}
trap cleanup EXIT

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
