#!/usr/bin/env bash
# Prints the output checksum of every processing case of the bench (case,
# signal, FNV-1a hash and sum of the absolute samples), one a line, from a
# short run: a change that must leave the sound bit for bit as it was
# compares the lines of before and after. Usage:
#   bench/checksums.sh [build-dir] [seconds]
# The timings of so short a run mean nothing; the checksums depend only on
# the seconds (default 5).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
bench_tree_and_arguments "$@"
set -- "${bench_arguments[@]+"${bench_arguments[@]}"}"
build="${bench_tree}"
seconds=${1:-5}

configure_tree "${build}"
build_tree "${build}" ondrel_bench > /dev/null

# The summary's processing table: | case | signal | ... | checksum |
"${build}/bench/ondrel_bench" --benchmark_filter='process/' --ondrel_seconds="${seconds}" --ondrel_passes=1 \
    2> /dev/null \
    | awk -F' *\\| *' '/^### Processing/ { table = 1; next } /^### / { table = 0 }
        table && NF > 4 && $2 != "case" && $2 !~ /^-+$/ { print $2 " | " $3 " | " $(NF - 1) }'
