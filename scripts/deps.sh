#!/usr/bin/env bash
# Installs the Debian packages the game, its art generator and its tests need.
# Only calls apt-get when something is missing; safe to run again and again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libpugixml-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libcairo2-dev libpango1.0-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-ui-core
  festival festvox-us-slt-hts espeak-ng sox libsox-fmt-mp3 lame
  openjdk-17-jdk-headless
  xvfb xauth x11-utils libgl1-mesa-dri
  desktop-file-utils appstream
  emscripten dpkg-dev zopfli chromium-headless-shell python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "error: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
