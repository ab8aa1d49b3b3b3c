#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test:
# - the format check of every C++ source (scripts/check-format.sh), first, as
#   it takes seconds;
# - the unit and host-level suites, and the host-level suites once more with
#   the RealtimeSanitizer runtime watching the plug-in's audio thread;
# - the core's and the editor's tests that share data between threads under
#   ThreadSanitizer (ondrel_threads_tests, a binary of those suites alone),
#   and there too the host-level suites where the host's threads meet the
#   plug-in's (programs while playing, the locking host), the bundle built
#   with it;
# - the unit and host-level suites under AddressSanitizer and
#   UndefinedBehaviorSanitizer (the bundle built with them too, clang), in a
#   tree that also builds the fuzzers, and each fuzzer for a bounded time.
# - the Windows x64 build, cross-compiled with MinGW-w64 and tested under
#   Wine against the Linux build (scripts/test-windows.sh), last.
# FUZZ_SECONDS sets that time (60 by default; 0 skips fuzzing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh"
bash "$root/scripts/setup-daw.sh" # Debian's Ardour, for the test that drives it (tests/daw/)
bash "$root/scripts/check-format.sh"

bash "$root/scripts/build.sh" "$root/build"
if [ ! -x "$root/build/tests/ondrel_host_rtsan_tests" ]; then
    echo "The real-time host tests were not built: is libclang-rt-19-dev installed?" >&2
    exit 1
fi
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

BUILD_TARGET="ondrel_threads_tests ondrel_host_tests" bash "$root/scripts/build.sh" "$root/build-tsan" \
    -DONDREL_SANITIZER=thread -DONDREL_BUILD_BENCH=OFF
TSAN_OPTIONS="halt_on_error=1" "$root/build-tsan/tests/ondrel_threads_tests"
TSAN_OPTIONS="halt_on_error=1" "$root/build-tsan/tests/ondrel_host_tests" \
    --gtest_filter='ProgramsWhilePlaying.*:LockingHost*:HostLock.*'

asan="$root/build-asan"
bash "$root/scripts/build.sh" "$asan" \
    -DONDREL_SANITIZER=address -DONDREL_BUILD_FUZZERS=ON -DONDREL_BUILD_BENCH=OFF
# intercept_tls_get_addr=0: the leak check at exit would otherwise scan the
# thread-local blocks it saw handed out, including those of the plug-in module
# a host-level test has already unloaded, and this clang's (14) leak checker
# then crashes on the freed block ("Tracer caught signal 11") after the test
# passed. Static thread-local storage is scanned as before.
ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0" UBSAN_OPTIONS="print_stacktrace=1" \
    ctest --test-dir "$asan" --output-on-failure -j "$jobs"

fuzz_seconds=${FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" -gt 0 ]; then
    corpus="$asan/fuzz/corpus"
    artifacts="$asan/fuzz/artifacts"
    mkdir -p "$artifacts"
    "$asan/fuzz/ondrel_state_seeds" "$corpus/state" "$corpus/xml"
    "$asan/fuzz/ondrel_wav_seeds" "$corpus/wav"
    "$asan/fuzz/ondrel_vst3_state_seeds" "$corpus/vst3-state"
    "$asan/fuzz/ondrel_fuzz_state" -seed=1 -max_total_time="$fuzz_seconds" -max_len=16384 -timeout=10 \
        -artifact_prefix="$artifacts/state-" -print_final_stats=1 "$corpus/state"
    "$asan/fuzz/ondrel_fuzz_xml" -seed=1 -max_total_time="$fuzz_seconds" -max_len=16384 -timeout=10 \
        -artifact_prefix="$artifacts/xml-" -print_final_stats=1 "$corpus/xml"
    "$asan/fuzz/ondrel_fuzz_vst3_state" -seed=1 -max_total_time="$fuzz_seconds" -max_len=16384 -timeout=10 \
        -artifact_prefix="$artifacts/vst3-state-" -print_final_stats=1 "$corpus/vst3-state"
    "$asan/fuzz/ondrel_fuzz_wav" -seed=1 -max_total_time="$fuzz_seconds" -max_len=8192 -timeout=10 \
        -artifact_prefix="$artifacts/wav-" -print_final_stats=1 "$corpus/wav"
fi

bash "$root/scripts/test-windows.sh" "$root/build"
