# shellcheck shell=bash
# Sourced by every script that configures or builds a tree, so that a tree is
# set up the same way (Ninja, Release) whichever script gets to it first: CMake
# refuses to configure a tree again with another generator.

ondrel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# bench_tree_and_arguments [arguments...]
# For the bench's scripts, whose first argument is an optional build tree and
# the rest numbers or words: sets bench_tree to that tree (the first argument
# unless it is a number; build/ at the root otherwise) and bench_arguments to
# what follows it.
bench_tree_and_arguments() {
    bench_tree="$ondrel_root/build"
    bench_arguments=("$@")
    if [[ $# -gt 0 && ! "$1" =~ ^[0-9.]+$ ]]; then
        bench_tree="$(realpath -m "$1")"
        bench_arguments=("${@:2}")
    fi
}

# configure_tree <dir> [cmake options...]
# Configures <dir> from the repository root with Ninja, Release and clang;
# options come after the defaults and so override them. The output goes to
# <dir>/configure.log and is shown only when configuring fails.
configure_tree() {
    local dir=$1
    shift
    mkdir -p "$dir"
    if [ -f "$dir/CMakeCache.txt" ]; then
        local generator
        generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt")
        if [ -n "$generator" ] && [ "$generator" != Ninja ]; then
            echo "$dir was configured with the \"$generator\" generator; the scripts use Ninja." >&2
            echo "Remove it (rm -rf '$dir') and run again." >&2
            return 1
        fi
    fi
    # clang for every tree built for this machine: with JUCE's headers
    # precompiled (cmake/OndrelPrecompiledHeaders.cmake) it compiles our
    # sources in well under half of GCC's time, which keeps a cold test
    # command on a 2-core machine inside CI's limit. A cross build names its
    # compilers in its toolchain file.
    local compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    case " $* " in
        *" -DCMAKE_TOOLCHAIN_FILE="*) compilers=() ;;
    esac
    cmake -S "$ondrel_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${compilers[@]}" "$@" > "$dir/configure.log" 2>&1 \
        || { cat "$dir/configure.log" >&2; return 1; }
}

# build_tree <dir> [targets...]
# Builds the given targets of a configured tree, or all of them.
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of jobs.
build_tree() {
    local dir=$1
    shift
    if [ $# -gt 0 ]; then
        cmake --build "$dir" --target "$@"
    else
        cmake --build "$dir"
    fi
}

# install_missing_packages <package>...
# Installs those of Debian's packages that are not installed yet (as root, or
# through sudo) and does nothing when all of them are.
install_missing_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
