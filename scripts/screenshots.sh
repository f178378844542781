#!/usr/bin/env bash
# Writes a PNG of every page of the main window and its other windows into a
# folder (default: build/screenshots), so anyone can look at the layout.
# Runs under a virtual X server with the simulated camera and microphone: the
# window opens at 1024x742 and at 1600x900, walks every page, records a few
# seconds, plays the recording and shows the separate windows.
#   scripts/screenshots.sh [OUTPUT_FOLDER]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FW_BUILD_DIR:-$ROOT/build}"
OUT="$(mkdir -p "${1:-$BUILD/screenshots}" && cd "${1:-$BUILD/screenshots}" && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
rm -f "$OUT"/*.png
export FW_SCREENSHOT_DIR="$OUT"
export FRAMEWARDEN_SIMULATED_DEVICES=1
export FW_PROGRAM_TEMPLATE="$BUILD/program"
export FW_SOURCE_DIR="$ROOT"
export QT_QPA_PLATFORM=xcb
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$BUILD/tests/layout/test_layout_pages" -maxwarnings 0 || status=$?
echo "$(ls "$OUT"/*.png 2>/dev/null | wc -l) screenshots in $OUT"
if [ "$status" -ne 0 ]; then
  echo "the layout check found problems (listed above)" >&2
fi
exit "$status"
