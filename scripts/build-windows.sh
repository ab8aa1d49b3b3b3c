#!/usr/bin/env bash
# Cross-compiles the Windows x64 build (the VST3 bundle, ondrel-host.exe and
# the host-level test binaries) with MinGW-w64, from the same sources and
# Debian's JUCE 7.0.5:
#   scripts/build-windows.sh [build-dir] [cmake options...]   (default: build-win)
# The libraries it needs are cross-built first (scripts/setup-windows.sh,
# into build-win-deps beside the build folder). BUILD_TARGET="<name>..."
# builds those targets instead of all.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build_dir=${1:-"$ondrel_root/build-win"}
shift || true
deps="$(dirname "$build_dir")/$(basename "$build_dir")-deps"

bash "$ondrel_root/scripts/setup-windows.sh" "$deps"

# JUCE's package of the build machine: its CMake code and juceaide, which
# runs here while the modules are compiled for Windows.
juce_config=$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)
[ -n "$juce_config" ] || { echo "Debian's JUCE package (juce-modules-source) is not installed" >&2; exit 1; }

configure_tree "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$ondrel_root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DONDREL_WINDOWS_DEPS="$deps/prefix" \
    -DJUCE_DIR="$(dirname "$juce_config")" \
    -DONDREL_BUILD_BENCH=OFF "$@"
if [ -n "${BUILD_TARGET:-}" ]; then
    read -ra targets <<< "$BUILD_TARGET"
    build_tree "$build_dir" "${targets[@]}"
else
    build_tree "$build_dir"
fi
