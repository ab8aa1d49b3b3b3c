#!/usr/bin/env bash
# Runs a Windows program under Wine, in the Wine prefix of a build tree:
#   tests/windows/wine.sh <build-dir> <program.exe> [arguments...]
# The prefix (<build-dir>/wine) is made on first use, once even when runs
# start in parallel. Wine's windows need an X display: run inside
# tests/windows/with-wine-display.sh (or set DISPLAY to a server of your own).
set -euo pipefail
build_dir=$(cd "$1" && pwd)
shift

export WINEPREFIX="$build_dir/wine"
export WINEDEBUG=-all
# No Mono or Gecko installers: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

(
    flock 9
    if [ ! -f "$WINEPREFIX/.ready" ]; then
        wineboot -i > "$build_dir/wineboot.log" 2>&1
        wineserver -w
        touch "$WINEPREFIX/.ready"
    fi
) 9> "$build_dir/wine.lock"

exec wine "$@"
