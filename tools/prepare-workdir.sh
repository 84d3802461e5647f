#!/usr/bin/env bash
# Prepares the working directory on first use: copies data/ into it, never overwriting
# a file the user already has, and prints where it is.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)/data"
dest="${TALVIR_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/talvir}"
mkdir -p "$dest"
cp -rn "$src"/. "$dest"/ 2>/dev/null || cp -r --update=none "$src"/. "$dest"/
echo "$dest"
