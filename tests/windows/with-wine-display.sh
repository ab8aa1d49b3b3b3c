#!/usr/bin/env bash
# Runs a command inside an X session of its own (tests/window/with-display.sh)
# for the Windows programs of a build tree, which run under Wine in that
# tree's prefix. The prefix is checked, and made when it is missing, broken or
# half made (tests/windows/wine-prefix.sh), before the command starts, so no
# time limit of the command's covers it; Wine's server is stopped before the
# session ends.
#   tests/windows/with-wine-display.sh <build-dir> <command> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=$(cd "$1" && pwd)
shift

export WINEPREFIX="$build_dir/wine" WINE_BUILD_DIR="$build_dir"
exec bash "$here/../window/with-display.sh" bash -c '
    bash "$0" "$WINE_BUILD_DIR" --check || exit 1
    status=0
    "$@" || status=$?
    wineserver -k 2> /dev/null || true
    wineserver -w 2> /dev/null || true
    exit $status' "$here/wine-prefix.sh" "$@"
