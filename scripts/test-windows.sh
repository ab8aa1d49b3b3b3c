#!/usr/bin/env bash
# Builds the Windows x64 tree (scripts/build-windows.sh, into build-win) and
# runs its tests under Wine inside an X session of their own: the host-level
# suites against the Windows bundle, the checks of the module's imports,
# exports and version resource, and the comparison with the Linux build in
# build/ (renders, states both ways, the editor's picture), which must be
# built first (scripts/test.sh does).
#   scripts/test-windows.sh [linux-build-dir] [windows-build-dir]
#   (defaults: build and build-win)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_tree=${1:-"$root/build"}
windows_tree=${2:-"$root/build-win"}
jobs=$(nproc)

[ -x "$linux_tree/tests/ondrel_linux_windows_tests" ] \
    || { echo "Build the Linux tree first: bash scripts/build.sh $linux_tree" >&2; exit 1; }

bash "$root/scripts/build-windows.sh" "$windows_tree" -DONDREL_LINUX_TREE="$linux_tree"
bash "$root/tests/windows/with-wine-display.sh" "$windows_tree" \
    ctest --test-dir "$windows_tree" --output-on-failure -j "$jobs"
