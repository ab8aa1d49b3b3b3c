#!/usr/bin/env bash
# Runs a Windows program under Wine, in the Wine prefix of a build tree:
#   tests/windows/wine.sh <build-dir> <program.exe> [arguments...]
# The prefix (<build-dir>/wine) is made by tests/windows/wine-prefix.sh, which
# tests/windows/with-wine-display.sh runs before any test; here it is made
# only when it is missing or half made. Wine's windows need an X display: run
# inside tests/windows/with-wine-display.sh (or set DISPLAY to a server of
# your own).
# A program still running after ONDREL_WINE_SECONDS (100 by default; ctest
# gives its tests more, inside their time limits) is reported with what its
# threads were doing, then ended, and the run fails.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=$(cd "$1" && pwd)
shift

bash "$here/wine-prefix.sh" "$build_dir" >&2

export WINEPREFIX="$build_dir/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
limit=${ONDREL_WINE_SECONDS:-100}

# The process and every process it started (Wine's loader starts the
# Windows program as a child of its own).
family() {
    local pid
    for pid in "$@"; do
        echo "$pid"
        family $(pgrep -P "$pid" || true)
    done
}

# What the program's processes and the prefix's other Windows programs were
# doing, on stderr.
report() {
    local pid=$1 task
    shift
    echo "wine.sh: $* still running after $limit s; what it was doing:"
    for pid in $(family "$pid"); do
        echo "  process $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2> /dev/null)"
        for task in /proc/"$pid"/task/*; do
            [ -r "$task/stat" ] || continue
            echo "    thread $(basename "$task") $(tr -d '\n' < "$task/comm"): state $(cut -d' ' -f3 "$task/stat"), waiting in $(cat "$task/wchan" 2> /dev/null || echo '?')"
        done
    done
    echo "  the stacks of the threads of Windows programs outside C:\\windows:"
    timeout 30 winedbg --command "bt all" 2>&1 \
        | awk '/^Backtracing for thread/ { keep = index($0, "C:\\windows\\") == 0 } keep' \
        | sed 's/^/    /' || true
    echo "  windows on the display:"
    timeout 10 xdotool search --onlyvisible --name '.' getwindowname %@ 2>&1 | sed 's/^/    /' || true
} >&2

timedOut=$(mktemp)
rm -f "$timedOut"
wine "$@" &
program=$!
(
    sleep "$limit" > /dev/null 2>&1
    touch "$timedOut"
    report "$program" "$@" || true
    kill -KILL $(family "$program") 2> /dev/null
) &
watchdog=$!
status=0
wait "$program" || status=$?
if [ -e "$timedOut" ]; then
    wait "$watchdog" 2> /dev/null || true
    rm -f "$timedOut"
    echo "wine.sh: ended $1 after $limit s" >&2
    exit 124
fi
kill $(family "$watchdog") 2> /dev/null || true
wait "$watchdog" 2> /dev/null || true
exit "$status"
