#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and benchmark
# the plug-in. Safe to run again: it installs only what is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

packages=(
    juce-modules-source
    cmake ninja-build g++ pkg-config ccache
    libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev libasound2-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev libclang-rt-19-dev clang-format
    xvfb xauth twm xdotool git patch
)

install_missing_packages "${packages[@]}"
