#!/usr/bin/env bash
# Counts the instructions per frame of TesselProcessor::processBlock with
# callgrind, for each factory program and for the bare juce::Reverb the bench
# compares against, at 48 kHz in 512-sample blocks. Deterministic: the same
# build gives the same figures on a busy machine. Usage:
#   bench/count-instructions.sh [build-dir] [seconds] [noise|drums]
# The build directory defaults to build/ at the repository root (configured
# as scripts/build.sh does); seconds of audio per program default to 10, the
# signal to noise. COUNT_JOBS sets how many programs run at once (default 4).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
bench_tree_and_arguments "$@"
set -- "${bench_arguments[@]+"${bench_arguments[@]}"}"
build="${bench_tree}"
seconds=${1:-10}
signal=${2:-noise}
jobs=${COUNT_JOBS:-4}

install_missing_packages valgrind
configure_tree "${build}"
build_tree "${build}" ondrel_count > /dev/null

driver="${build}/bench/ondrel_count"
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT

subjects=(reverb "Init" "Everyday Chop" "Stutter" "Vocal Flip" "Guitar Shards" "Dusty Loop" "Breakbeat Cut"
    "Echo Trail" "Chaos")

# count <index>: runs subject <index> under callgrind, collecting only the
# driver's countedBlock(), and writes "<instructions> <frames> <checksum>".
count() {
    local index=$1 subject=${subjects[$1]}
    valgrind --tool=callgrind --callgrind-out-file="${work}/${index}.out" --toggle-collect='*countedBlock*' \
        "${driver}" "${subject}" "${seconds}" "${signal}" > "${work}/${index}.log" 2> "${work}/${index}.err" \
        || { cat "${work}/${index}.err" >&2; return 1; }
    local instructions frames checksum
    instructions=$(sed -n 's/^summary: //p' "${work}/${index}.out")
    frames=$(sed -n 's/^frames //p' "${work}/${index}.log")
    checksum=$(sed -n 's/^checksum //p' "${work}/${index}.log")
    echo "${instructions} ${frames} ${checksum}" > "${work}/${index}.result"
}
for index in "${!subjects[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "${jobs}" ]; do
        wait -n || true
    done
    count "${index}" &
done
wait
for index in "${!subjects[@]}"; do
    [ -f "${work}/${index}.result" ] || { echo "counting ${subjects[$index]} failed" >&2; exit 1; }
done

read -r reverb_instructions reverb_frames _ < "${work}/0.result"
reverb_per_frame=$(awk -v i="${reverb_instructions}" -v f="${reverb_frames}" 'BEGIN { printf "%.1f", i / f }')

echo "Instructions per frame, ${seconds} s of ${signal} at 48 kHz in 512-sample blocks (callgrind, processBlock)"
echo
echo "| subject | instructions/frame | x bare reverb | checksum (fnv1a/abs sum) |"
echo "| --- | ---: | ---: | --- |"
for index in "${!subjects[@]}"; do
    read -r instructions frames checksum < "${work}/${index}.result"
    name=${subjects[$index]}
    [ "${index}" -eq 0 ] && name="bare juce::Reverb"
    awk -v n="${name}" -v i="${instructions}" -v f="${frames}" -v r="${reverb_per_frame}" -v c="${checksum}" \
        'BEGIN { printf "| %s | %.1f | %.3f x | %s |\n", n, i / f, (i / f) / r, c }'
done
