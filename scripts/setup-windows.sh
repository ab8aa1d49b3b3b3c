#!/usr/bin/env bash
# Sets up what the Windows build needs on a Debian 12 machine, and is safe to
# run again:
# - the MinGW-w64 cross compiler, zlib for it, Wine and Xvfb (installed only
#   when missing);
# - a deb-src entry for Debian's archive, added only when none is there, so
#   that `apt-get source` can fetch the sources of libpng and libjpeg-turbo;
# - libpng, libjpeg-turbo and GoogleTest cross-compiled as static libraries
#   into <deps-dir>/prefix. A prefix that is already complete is left as it is.
#   scripts/setup-windows.sh [deps-dir]   (default: build-win-deps)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
deps=${1:-"$ondrel_root/build-win-deps"}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd) # the fetches below work inside it
prefix="$deps/prefix"
toolchain="$ondrel_root/cmake/toolchains/mingw-w64-x86_64.cmake"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

packages=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine64 wine xvfb xauth twm xdotool
    dpkg-dev cmake ninja-build libgtest-dev
)
install_missing_packages "${packages[@]}"

if [ -f "$prefix/.complete" ]; then
    exit 0
fi

# Debian's sources. The archive is described in deb822 files; each stanza of
# type deb gets a deb-src twin in a file of its own, unless the machine
# already has a deb-src entry somewhere.
has_deb_src() {
    grep -rqsE '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/ \
        || grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
if ! has_deb_src; then
    twin=/etc/apt/sources.list.d/ondrel-deb-src.sources
    stanzas=$(for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
    done)
    if [ -z "$stanzas" ] && [ -f /etc/apt/sources.list ]; then
        twin=/etc/apt/sources.list.d/ondrel-deb-src.list
        stanzas=$(sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list)
    fi
    [ -n "$stanzas" ] || { echo "No Debian archive entry to take a deb-src entry from." >&2; exit 1; }
    echo "Adding $twin for Debian's source packages"
    printf '%s\n' "$stanzas" | "${sudo_cmd[@]}" tee "$twin" > /dev/null
    "${sudo_cmd[@]}" apt-get update -qq
fi

sources="$deps/src"
mkdir -p "$sources"
# fetch <package>: unpacks Debian's newest source of the package that the
# archive serves (a mirror may lack the newest, e.g. a security update) and
# prints its folder.
fetch() {
    local package=$1 version
    if ! compgen -G "$sources/$package-*/CMakeLists.txt" > /dev/null; then
        : > "$sources/$package.log"
        for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V -r -u); do
            if (cd "$sources" && apt-get source -qq "$package=$version" >> "$sources/$package.log" 2>&1); then
                break
            fi
        done
        compgen -G "$sources/$package-*/CMakeLists.txt" > /dev/null \
            || { cat "$sources/$package.log" >&2; echo "apt-get source $package failed" >&2; exit 1; }
    fi
    dirname "$(compgen -G "$sources/$package-*/CMakeLists.txt" | head -n 1)"
}

# cross_build <name> <source-dir> [cmake options...]: configures, builds and
# installs one library into the prefix; its log is shown only on failure.
cross_build() {
    local name=$1 source=$2
    shift 2
    local tree="$deps/$name"
    echo "Cross-compiling $name for Windows"
    {
        cmake -S "$source" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DONDREL_WINDOWS_DEPS="$prefix" \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" \
            && cmake --build "$tree" && cmake --install "$tree"
    } > "$deps/$name.log" 2>&1 || { tail -n 60 "$deps/$name.log" >&2; exit 1; }
}

png_source=$(fetch libpng1.6)
jpeg_source=$(fetch libjpeg-turbo)

cross_build libpng "$png_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
# Without SIMD: the portable code needs no assembler, and its default
# (integer) transforms decode to the same pixels.
cross_build libjpeg-turbo "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=OFF -DWITH_JAVA=OFF
# JUCE reads libjpeg's internal header too, which Debian's libjpeg-dev ships.
cp "$jpeg_source/jpegint.h" "$prefix/include/"
# GoogleTest from Debian's own copy of its sources.
cross_build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF

touch "$prefix/.complete"
