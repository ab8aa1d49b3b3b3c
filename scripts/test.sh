#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the unit and
# host-level suites, then the tests that share data between threads under
# ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"

bash "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"

BUILD_TARGET=ondrel_core_tests bash "$root/scripts/build.sh" "$root/build-tsan" \
    -DONDREL_SANITIZER=thread -DONDREL_BUILD_BENCH=OFF
TSAN_OPTIONS="halt_on_error=1" "$root/build-tsan/tests/ondrel_core_tests" --gtest_filter='*Threads*:*Concurrency*'
