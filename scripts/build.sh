#!/usr/bin/env bash
# Configures and builds one build tree:
#   scripts/build.sh [build-dir] [cmake options...]
# BUILD_TARGET=<name> builds one target instead of all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$root/build"}
shift || true
mkdir -p "$build_dir"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" > "$build_dir/configure.log" 2>&1 \
    || { cat "$build_dir/configure.log"; exit 1; }
if [ -n "${BUILD_TARGET:-}" ]; then
    cmake --build "$build_dir" --target "$BUILD_TARGET"
else
    cmake --build "$build_dir"
fi
