#!/usr/bin/env bash
# Installs what is missing, builds ondrel_bench and runs it. Usage:
#   bench/run.sh [build-dir] [bench flags...]
# The build directory defaults to build/ at the repository root and is
# configured as scripts/build.sh configures it. Flags go to the bench, e.g.
#   bench/run.sh build --benchmark_filter='process/everyday'
#   bench/run.sh build --ondrel_seconds=5
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "${repo}/scripts/lib.sh"
build="${repo}/build"
if [[ $# -gt 0 && "$1" != --* ]]; then
    build="$(realpath -m "$1")"
    shift
fi

bash "${repo}/scripts/setup.sh"
configure_tree "${build}"
build_tree "${build}" ondrel_bench

exec "${build}/bench/ondrel_bench" "$@"
