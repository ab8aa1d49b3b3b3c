#!/usr/bin/env bash
# Installs Debian's Ardour for the test that drives it (tests/daw/), when it is
# missing. Only the test command runs this: the demo needs no DAW.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_missing_packages ardour
