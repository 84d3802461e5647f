#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building and testing need, when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ make python3 clang-format qt6-base-dev qt6-multimedia-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
