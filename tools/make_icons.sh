#!/usr/bin/env bash
# Renders Talvir's icon (dist/icons/talvir.svg) into the PNG sizes a desktop looks for:
# dist/icons/<size>x<size>.png. The PNGs are committed; run this after changing the SVG.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
dir="$(cd "$(dirname "$0")/../dist/icons" && pwd)"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$dir/talvir.svg" -o "$dir/${size}x${size}.png"
done
