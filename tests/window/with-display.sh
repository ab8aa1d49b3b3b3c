#!/usr/bin/env bash
# Runs a command inside its own X session: a fresh Xvfb with a small window
# manager (JUCE 7 stops with an X "BadAtom" error when it opens a window on a
# bare Xvfb without one), torn down afterwards. The screen holds a plug-in
# window at its largest size.
#   tests/window/with-display.sh <command> [arguments...]
set -euo pipefail

# Each run takes its own display from :91 up, never :0, since JUCE falls back
# to :0 when DISPLAY is unset and the other tests of a parallel ctest run must
# not find this server there. Xvfb claims the number itself and refuses one in
# use, so runs started at the same moment never share one; it writes the
# number to the descriptor given once it is ready.
numberFile=$(mktemp)
xvfb=""
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2> /dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -f "$numberFile"
}
trap cleanup EXIT

display=""
for number in $(seq 91 160); do
    : > "$numberFile"
    Xvfb ":$number" -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3> "$numberFile" > /dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        [ -s "$numberFile" ] && break
        kill -0 "$xvfb" 2> /dev/null || break
        sleep 0.05
    done
    if [ -s "$numberFile" ]; then
        display=":$number"
        break
    fi
    kill "$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
    xvfb=""
done
[ -n "$display" ] || { echo "Xvfb did not start on any display from :91 to :160" >&2; exit 1; }
export DISPLAY="$display"
for _ in $(seq 1 100); do
    xdotool getdisplaygeometry > /dev/null 2>&1 && break
    sleep 0.05
done
xdotool getdisplaygeometry > /dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }

# twm in the C locale: in a UTF-8 one it asks for font sets that the server's
# fonts (only the built-in ones on a fresh machine) cannot make, and exits.
# Its own configuration places every window at once (see twmrc).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wmLog=$(mktemp)
LC_ALL=C twm -display "$display" -f "$here/twmrc" > "$wmLog" 2>&1 &
wm=$!
# twm takes the root window's events before it makes its own windows, so
# once its icon manager's window exists, twm manages the screen.
managed() { xdotool search --name '^TWM Icon Manager$' > /dev/null 2>&1; }
for _ in $(seq 1 200); do
    managed && break
    kill -0 "$wm" 2> /dev/null || break
    sleep 0.05
done
if ! managed; then
    echo "twm did not start on $display:" >&2
    cat "$wmLog" >&2
    rm -f "$wmLog"
    exit 1
fi
rm -f "$wmLog"

"$@"
