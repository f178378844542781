#!/usr/bin/env bash
# Renders the PNG sizes of the program's icon from its SVG (needs rsvg-convert
# from librsvg2-bin). Run after editing resources/desktop/icons/framewarden.svg
# and commit the PNGs.
set -euo pipefail
DIR="$(cd "$(dirname "$0")/.." && pwd)/resources/desktop/icons"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$DIR/framewarden.svg" -o "$DIR/framewarden-$size.png"
done
