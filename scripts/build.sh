#!/usr/bin/env bash
# Configures and builds one build tree:
#   scripts/build.sh [build-dir] [cmake options...]
# BUILD_TARGET="<name> [<name>...]" builds those targets instead of all.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build_dir=${1:-"$ondrel_root/build"}
shift || true
configure_tree "$build_dir" "$@"
if [ -n "${BUILD_TARGET:-}" ]; then
    read -ra targets <<< "$BUILD_TARGET"
    build_tree "$build_dir" "${targets[@]}"
else
    build_tree "$build_dir"
fi
