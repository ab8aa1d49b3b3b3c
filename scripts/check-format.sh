#!/usr/bin/env bash
# Checks that every C++ source and header tracked by git is formatted as the
# root .clang-format says (Debian 12's clang-format 14), and lists the files
# that are not. Every tracked C++ file is ours: JUCE, GoogleTest and Google
# Benchmark come from Debian's packages, not from the tree.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
cd "$root"

skip() {
    echo "Format check skipped: $1, and the check lists the sources with git ls-files." >&2
    exit 0
}
command -v git > /dev/null || skip "git is not installed"
[ "$(git rev-parse --show-toplevel 2> /dev/null)" = "$root" ] || skip "$root is not a git checkout"
if ! command -v clang-format > /dev/null; then
    echo "clang-format is not installed: run scripts/setup.sh." >&2
    exit 1
fi

# A tracked file deleted in the work tree has nothing to check.
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' '*.inc' | while read -r f; do [ -f "$f" ] && echo "$f"; done)

# One clang-format for all files: it reports every place that differs as
# "<file>:<line>:<column>: error: code should be clang-formatted".
if report=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1); then
    echo "Format check: ${#sources[@]} files formatted."
    exit 0
fi
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<< "$report" | uniq)
if [ ${#unformatted[@]} -eq 0 ]; then
    echo "$report" >&2
    echo "clang-format failed." >&2
    exit 1
fi
echo "These files differ from what $(clang-format --version) makes of them:" >&2
printf '  %s\n' "${unformatted[@]}" >&2
echo "Format them with: clang-format -i <file>..." >&2
exit 1
