#!/usr/bin/env bash
# Sets up the machine, builds the plug-in and renders the demo loop through the
# built VST3 bundle, as a host would.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# Only what the demo runs: the bundle and the host tool that loads it.
BUILD_TARGET="Ondrel_VST3 ondrel-host" bash "$root/scripts/build.sh" "$root/build"
"$root/build/tools/host/ondrel-host" demo "$root/build/demo"
