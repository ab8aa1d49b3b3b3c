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

# The processes of this run. Wine starts a Windows program's processes
# through its server, so they are not all children of this shell's: they are
# known by a mark in their environment, which Wine hands on to every process
# a Windows program starts. The prefix's own server and services carry the
# mark too when this run was the one that started them, but they serve every
# program in the prefix: only the processes that run the program count.
run_mark="ONDREL_WINE_RUN=$$-$RANDOM-$(date +%s%N)"
run_processes() {
    local environ pid name
    name=$(basename "$1")
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        grep -qzxF "$run_mark" "$environ" 2> /dev/null \
            && grep -qaF "$name" "/proc/$pid/cmdline" 2> /dev/null && echo "$pid"
    done
    return 0
}

# What the program's processes and the prefix's other Windows programs were
# doing, on stderr.
report() {
    local pid task
    echo "wine.sh: $* still running after $limit s; what it was doing:"
    for pid in $(run_processes "$1"); do
        [ -r "/proc/$pid/cmdline" ] || continue
        echo "  process $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline")"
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

# The program runs under ondrel_wine_run.exe, which waits for it and ends with
# its Windows exit code (see tests/windows/WineRun.cpp for why the exit status
# of the program's own Unix process would not do).
runner="$build_dir/tests/ondrel_wine_run.exe"
[ -f "$runner" ] || { echo "wine.sh: $runner is missing: build the Windows tree" >&2; exit 1; }
executable=$(realpath "$1")
shift

timedOut=$(mktemp)
rm -f "$timedOut"
# The program writes to files, which are then copied to this script's output:
# Wine's server, its services and its desktop process, which the first
# programs in a prefix start, take the standard output and error they were
# started with and keep them open until they end, after the program. Whoever
# reads this script's output (ctest, or a test that runs a Windows program)
# would wait for them, until the last Windows program of the run had ended.
programOut=$(mktemp)
programErr=$(mktemp)
trap 'rm -f "$programOut" "$programErr"' EXIT
pass_on_output() {
    cat "$programOut"
    cat "$programErr" >&2
}
env "$run_mark" wine "$runner" "Z:${executable//\//\\}" "$@" > "$programOut" 2> "$programErr" &
program=$!
(
    sleep "$limit" > /dev/null 2>&1
    touch "$timedOut"
    report "$executable" "$@" || true
    kill -KILL $(run_processes "$executable") 2> /dev/null
) &
watchdog=$!
status=0
wait "$program" || status=$?
if [ -e "$timedOut" ]; then
    wait "$watchdog" 2> /dev/null || true
    rm -f "$timedOut"
    pass_on_output
    echo "wine.sh: ended $executable after $limit s" >&2
    exit 124
fi
# The watchdog first, then its sleep: a watchdog that saw its sleep killed
# would say "Terminated" into the program's output.
sleeping=$(pgrep -P "$watchdog" || true)
kill "$watchdog" $sleeping 2> /dev/null || true
wait "$watchdog" 2> /dev/null || true
pass_on_output
exit "$status"
