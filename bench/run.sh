#!/usr/bin/env bash
# Builds ondrel_bench and runs it. Usage:
#   bench/run.sh [build-dir] [bench flags...]
# The build directory defaults to build/ at the repository root and is
# configured there when it does not exist yet. Flags go to the bench, e.g.
#   bench/run.sh build --benchmark_filter='process/everyday'
#   bench/run.sh build --ondrel_seconds=5
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${repo}/build"
if [[ $# -gt 0 && "$1" != --* ]]; then
    build="$(realpath -m "$1")"
    shift
fi

if [[ ! -f "${build}/CMakeCache.txt" ]]; then
    cmake -S "${repo}" -B "${build}" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "${build}" -j"$(nproc)" --target ondrel_bench

exec "${build}/bench/ondrel_bench" "$@"
