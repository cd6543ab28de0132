#!/usr/bin/env bash
# Installs the Debian packages VALTO needs to build, test and run, where missing.
set -euo pipefail

packages=(cmake g++ make ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
          qt6-image-formats-plugins fonts-dejavu-core libgl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "These packages are missing and there is no sudo: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
