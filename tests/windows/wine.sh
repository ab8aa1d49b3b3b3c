#!/usr/bin/env bash
# Runs a Windows program under Wine, in the Wine prefix of a build tree:
#   tests/windows/wine.sh <build-dir> <program.exe> [arguments...]
# The prefix (<build-dir>/wine) is made by tests/windows/wine-prefix.sh, which
# scripts/test-windows.sh runs before any test; here it is made only when it
# is missing or half made. Wine's windows need an X display: run inside
# tests/windows/with-wine-display.sh (or set DISPLAY to a server of your own).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=$(cd "$1" && pwd)
shift

bash "$here/wine-prefix.sh" "$build_dir" >&2

export WINEPREFIX="$build_dir/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
exec wine "$@"
