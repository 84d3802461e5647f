#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building and testing need, when any is missing.
#   tools/install-deps.sh        what make run and make test need (desktop-file-utils,
#                                appstream and groff-base check the installed desktop entries,
#                                metadata and manual pages; dpkg-dev computes the package's
#                                dependencies and lintian checks the package;
#                                qt6-translations-l10n gives Qt's own dialogs and buttons in
#                                Russian; the font dialog's tests open faces of
#                                fonts-liberation2, fonts-dejavu-core and (for an oblique
#                                face) fonts-dejavu-extra; hunspell-ru checks
#                                the spelling of the delivered knowledge base; qt6-speech-dev
#                                says lines aloud, and qt6-declarative-dev completes its CMake
#                                package on Debian 12; xvfb, dbus-daemon, at-spi2-core and
#                                python3-pyatspi let the accessibility check read what a
#                                screen reader sees)
#   tools/install-deps.sh fuzz   clang with its libFuzzer runtime, for make fuzz
set -euo pipefail
if [ "${1:-}" = fuzz ]; then
  packages=(clang)
  if command -v clang++ >/dev/null; then
    version=$(clang++ -dumpversion | cut -d. -f1)
    packages+=("libclang-rt-$version-dev")
  fi
else
  packages=(cmake ninja-build g++ make python3 clang-format qt6-base-dev qt6-multimedia-dev
            libgtest-dev libgmock-dev libbenchmark-dev
            fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n
            desktop-file-utils appstream groff-base dpkg-dev lintian hunspell hunspell-ru
            qt6-speech-dev qt6-declarative-dev xvfb dbus-daemon at-spi2-core python3-pyatspi)
fi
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
# clang came only now: its runtime follows.
if [ "${1:-}" = fuzz ] && [ ${#packages[@]} -eq 1 ]; then
  exec "$0" fuzz
fi
