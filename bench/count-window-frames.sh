#!/usr/bin/env bash
# Counts the instructions per frame of the slice strip in the open window
# (its tick and the repaint of what it asked for, as the bench's
# editor/strip_frame paints it) with callgrind, at scales 1 and 2: steady, a
# slice playing with only its progress moving, and while "Everyday Chop"
# plays, which brings new slices and new captures as the song does.
# Deterministic: the same build gives the same figures on a busy machine.
# Usage:
#   bench/count-window-frames.sh [build-dir] [frames]
# The build directory defaults to build/ at the repository root (configured
# as scripts/build.sh does); frames per run default to 600 (10 s at 60 Hz).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
bench_tree_and_arguments "$@"
set -- "${bench_arguments[@]+"${bench_arguments[@]}"}"
build="${bench_tree}"
frames=${1:-600}

install_missing_packages valgrind
configure_tree "${build}"
build_tree "${build}" ondrel_count_window > /dev/null

driver="${build}/bench/ondrel_count_window"
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT

runs=("1 steady" "2 steady" "1 playing" "2 playing")

# count <index>: one run under callgrind, collecting only countedFrame().
count() {
    local index=$1 scale mode
    read -r scale mode <<< "${runs[$index]}"
    valgrind --tool=callgrind --callgrind-out-file="${work}/${index}.out" --toggle-collect='*countedFrame*' \
        "${driver}" "${scale}" "${frames}" "${mode}" > "${work}/${index}.log" 2> "${work}/${index}.err" \
        || { cat "${work}/${index}.err" >&2; return 1; }
}
for index in "${!runs[@]}"; do
    count "${index}" &
done
wait

echo "Instructions per strip frame, ${frames} frames (callgrind, the strip's tick and repaint)"
printf '%-7s %-8s %14s\n' scale mode instructions
for index in "${!runs[@]}"; do
    read -r scale mode <<< "${runs[$index]}"
    instructions=$(sed -n 's/^summary: //p' "${work}/${index}.out")
    counted=$(sed -n 's/^frames //p' "${work}/${index}.log")
    [ -n "${instructions}" ] && [ -n "${counted}" ] || { echo "counting ${runs[$index]} failed" >&2; exit 1; }
    awk -v s="${scale}" -v m="${mode}" -v i="${instructions}" -v f="${counted}" \
        'BEGIN { printf "%-7s %-8s %14.0f\n", s, m, i / f }'
done
