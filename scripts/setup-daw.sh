#!/usr/bin/env bash
# Installs Debian's Ardour for the test that drives it (tests/daw/), when it is
# missing. Only the test command runs this: the demo needs no DAW.
set -euo pipefail

if dpkg-query -W -f='${Status}' ardour 2>/dev/null | grep -q "install ok installed"; then
    exit 0
fi

echo "Installing: ardour"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends ardour
