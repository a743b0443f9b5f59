#!/usr/bin/env bash
# install-deps.sh [run|test]
# Installs the Debian 12 packages Zorvi needs: `run` (the default) what building
# and running it needs; `test` that and what the tests, fuzzers and benchmarks
# need. Uses sudo when not run as root. Installs nothing that is already there.
set -euo pipefail
RUN_PKGS=(
  build-essential cmake pkg-config ninja-build
  libx11-dev libfreetype-dev libfontconfig-dev zlib1g-dev unifont
  xdg-utils
)
TEST_PKGS=(
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  lhasa jlha-utils xvfb xdotool x11-apps bc python3
  python3-gi gir1.2-gtk-3.0 imagemagick
)
case "${1:-run}" in
  run) PKGS=("${RUN_PKGS[@]}") ;;
  test) PKGS=("${RUN_PKGS[@]}" "${TEST_PKGS[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
# One query for all: a package that is not installed shows another status or none.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PKGS[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}')
missing=()
for p in "${PKGS[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
