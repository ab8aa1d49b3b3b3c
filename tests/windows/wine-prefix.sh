#!/usr/bin/env bash
# Makes the Wine prefix of a build tree (<build-dir>/wine) unless a working one
# is there, and is safe to run again or from several processes at once:
#   tests/windows/wine-prefix.sh <build-dir> [--check]
# A prefix is taken as working when its marker, its registry and kernel32 are
# in place; with --check, a Windows program must also run in it. Anything else
# (a prefix left half made by a run that was stopped) is made again: in a
# scratch folder beside it, which becomes the prefix only once a Windows
# program has run in it, so a stopped run never leaves a broken prefix behind.
# On failure it prints what Wine said. Wine's windows need an X display: run
# inside tests/windows/with-wine-display.sh (or with DISPLAY set).
# WINE_PREFIX_SECONDS bounds the making (900 by default).
set -euo pipefail
build_dir=$(cd "$1" && pwd)
check=${2:-}
prefix="$build_dir/wine"

export WINEDEBUG=-all
# No Mono or Gecko installers: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

in_place() {
    [ -f "$1/.ready" ] && [ -f "$1/system.reg" ] && [ -f "$1/user.reg" ] \
        && [ -f "$1/drive_c/windows/system32/kernel32.dll" ]
}

# Runs a Windows program in prefix $1 and waits for its server to end, so the
# folder can be moved or removed afterwards.
runs_windows_program() {
    local output status=0
    output=$(WINEPREFIX="$1" timeout 120 wine cmd /c ver 2>&1) || status=$?
    WINEPREFIX="$1" wineserver -w 2> /dev/null || true
    [ "$status" -eq 0 ] && [[ "$output" == *Windows* ]] && return 0
    echo "wine cmd /c ver (exit $status) said: $output" >&2
    return 1
}

make_prefix() {
    local scratch seconds=${WINE_PREFIX_SECONDS:-900} status=0 start=$SECONDS
    scratch=$(mktemp -d "$build_dir/wine.making.XXXXXX")
    echo "Making the Wine prefix $prefix (in $scratch)"
    WINEPREFIX="$scratch" WINEDEBUG=err+all,fixme-all timeout "$seconds" wineboot -i > "$scratch.log" 2>&1 || status=$?
    WINEPREFIX="$scratch" timeout 60 wineserver -w 2> /dev/null || true
    if [ "$status" -ne 0 ]; then
        [ "$status" -eq 124 ] && echo "wineboot -i did not finish in $seconds s" >&2
        echo "wineboot -i failed (exit $status); Wine said:" >&2
        cat "$scratch.log" >&2
        WINEPREFIX="$scratch" wineserver -k 2> /dev/null || true
        rm -rf "$scratch" "$scratch.log"
        return 1
    fi
    if ! runs_windows_program "$scratch"; then
        echo "The new prefix runs no Windows program; wineboot said:" >&2
        cat "$scratch.log" >&2
        rm -rf "$scratch" "$scratch.log"
        return 1
    fi
    touch "$scratch/.ready"
    WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
    rm -rf "$prefix"
    mv "$scratch" "$prefix"
    mv "$scratch.log" "$build_dir/wineboot.log"
    echo "Made the Wine prefix in $((SECONDS - start)) s"
}

exec 9> "$build_dir/wine.lock"
flock 9
# Scratch folders of runs that were stopped.
rm -rf "$build_dir"/wine.making.*
if in_place "$prefix"; then
    [ "$check" != --check ] && exit 0
    runs_windows_program "$prefix" && exit 0
    echo "The Wine prefix $prefix runs no Windows program: making it again" >&2
elif [ -e "$prefix" ]; then
    echo "The Wine prefix $prefix is half made: making it again" >&2
fi
make_prefix
