#!/usr/bin/env bash
# The quick loop: builds only the unit and host-level test binaries (with the
# bundle and the host tool they load) and runs the tests labelled unit or
# host, in a few minutes on a warm ccache:
#   scripts/quick-test.sh [build-dir] [ctest options...]   (default: build)
# e.g. scripts/quick-test.sh build -R State. Every label is in DEVELOPERS.md
# (Tests); `ctest --test-dir build -L window` runs another set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$root/build"}
shift || true

targets=(ondrel_core_tests ondrel_vary_tests ondrel_toolkit_tests ondrel_host_tool_tests ondrel_editor_tests
    ondrel_host_tests ondrel_host_cli_tests)
BUILD_TARGET="${targets[*]}" bash "$root/scripts/build.sh" "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" -L '^(unit|host)$' "$@"
