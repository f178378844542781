#!/usr/bin/env bash
# Installs what is needed, builds (warnings are errors) and runs every test
# through ctest. Extra arguments go to ctest (for example: -L database).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" -DFW_WERROR=ON
BUILD="${FW_BUILD_DIR:-$ROOT/build}"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure --timeout 900 "$@"
