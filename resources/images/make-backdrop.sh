#!/usr/bin/env bash
# Makes the editor's backdrop, backdrop.jpg: a dark, warm, abstract picture of
# 1536 x 1024 pixels (progressive JPEG), from Debian's ImageMagick 6 alone
# (package imagemagick). The seeds are fixed, so it comes out the same again.
#   resources/images/make-backdrop.sh [output.jpg]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/backdrop.jpg"}
im=$(command -v convert-im6.q16 || command -v convert)
w=1536
h=1024
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Soft clouds of deep brown on the window's near-black.
"$im" -seed 11 -size $((w / 4))x$((h / 4)) plasma:fractal -colorspace gray -blur 0x10 \
    -resize ${w}x${h}! -blur 0x24 -auto-level +level-colors '#0a0b0d','#2a190d' "$work/clouds.png"

# A warm amber glow high on the left, a faint lavender one low on the right.
"$im" -size ${w}x${h} xc:black \
    \( -size 1400x1400 radial-gradient:'#a0602a'-black \) -geometry -420-520 -compose screen -composite \
    \( -size 1100x1100 radial-gradient:'#3a3052'-black \) -geometry +820+300 -compose screen -composite \
    "$work/glows.png"

# Long diagonal streaks, like light through a slatted window.
"$im" -seed 5 -size $((w / 2))x$((h / 2)) xc:gray50 +noise Random -colorspace gray \
    -motion-blur 0x60+32 -resize ${w}x${h}! -auto-level -level 40%,75% -blur 0x6 \
    +level-colors black,'#4a2e18' "$work/streaks.png"

"$im" "$work/clouds.png" "$work/glows.png" -compose screen -composite \
    "$work/streaks.png" -compose screen -composite \
    \( -size ${w}x${h} radial-gradient:white-'#101010' \) -compose multiply -composite \
    -attenuate 0.35 +noise Gaussian -modulate 96,92 \
    -strip -sampling-factor 2x2 -interlace JPEG -quality 88 "$out"
echo "Wrote $out"
