#!/usr/bin/env bash
# Writes the pictures to look at while working on the painting (the sheet's
# parts, the brand, knobs with labels, the slice strip, the editor; each at
# scales 1 and 2) as PNG files:
#   scripts/write-pictures.sh [folder] [build-dir]   (defaults: build/pictures, build)
# The committed references and the tests that compare with them are apart
# from this (DEVELOPERS.md, Tests).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
folder=${1:-"$ondrel_root/build/pictures"}
build_dir=${2:-"$ondrel_root/build"}
BUILD_TARGET=ondrel_pictures bash "$ondrel_root/scripts/build.sh" "$build_dir"
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
"$build_dir/testsupport/ondrel_pictures" "$folder"
echo "pictures written to $folder"
