#!/usr/bin/env bash
# Installs the Debian packages the game, its art generator and its tests need.
# Only calls apt-get when something is missing; safe to run again and again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build clang clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libpugixml-dev zlib1g-dev libwebp-dev libx11-dev libstartup-notification0-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libcairo2-dev libpango1.0-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-ui-core
  festival festvox-us-slt-hts espeak-ng sox libsox-fmt-mp3 lame
  default-jdk-headless
  xvfb xauth x11-utils libgl1-mesa-dri openbox libxtst-dev
  desktop-file-utils appstream lintian
  emscripten dpkg-dev zopfli webp brotli chromium-headless-shell python3
)

sudo=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
fi
updated=0

# Installs those of the named packages that are not installed yet.
install_missing() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ] && [ -z "$sudo" ]; then
    echo "error: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ "$updated" -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"

# The sanitizers' and libFuzzer's runtime of the clang installed above: the
# compiler-rt package of its own version (libclang-rt-14-dev for clang 14),
# or Debian's default one when that version has no package of its own.
if ! compgen -G "$(clang -print-resource-dir)/lib/*/libclang_rt.fuzzer*.a" >/dev/null; then
  major="$(clang -dumpversion | cut -d. -f1)"
  runtime="libclang-rt-${major}-dev"
  if [ "$updated" -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  if ! apt-cache show "$runtime" >/dev/null 2>&1; then
    runtime="libclang-rt-dev"
  fi
  install_missing "$runtime"
fi
