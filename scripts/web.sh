#!/usr/bin/env bash
# Builds the game for the browser into build/web/, offline from Debian's packages:
#   1. the web libraries, once, from Debian's sources into a cache outside the
#      build tree (scripts/web-libs.sh),
#   2. the art pack with the native generator (build/<native preset>/art/pack),
#   3. the game with emscripten (build/web-tree/),
#   4. the served folder (scripts/web_pack.py): the page, the code and the art in
#      packs under names that carry their hash, each image the smaller of a
#      squeezed PNG and a lossless WebP, the sounds at a phone's bit rate, the
#      offline copy (sw.js), the web manifest and icons, and a .br and a .gz
#      beside each file that shrinks by them.
#
#   scripts/web.sh                  build
#   scripts/web.sh --serve [PORT]   build, then serve build/web/ on 127.0.0.1 (default 8080),
#                                   the precompressed copies as a static host would
#
# LUMETTA_NATIVE_PRESET picks the native build whose art generator is used
# (default: default). Running it again rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

serve=false
port=8080
while (($#)); do
  case "$1" in
    --serve)
      serve=true
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi
      ;;
    -h|--help)
      sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/deps.sh
jobs="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"  # emscripten's tools use Debian's node modules

echo "== web: libraries"
prefix="$(JOBS="$jobs" bash scripts/web-libs.sh)"

echo "== web: art pack"
native="${LUMETTA_NATIVE_PRESET:-default}"
cmake --preset "$native" >/dev/null
cmake --build --preset "$native" -j "$jobs" --target lumetta_art_pack lumetta-art-gen >/dev/null
pack="$(sed -n 's/^LUMETTA_ART_DIR:INTERNAL=//p' "build/$native/CMakeCache.txt")"
generator="$root/build/$native/art/lumetta-art-gen"

echo "== web: the game"
tree="$root/build/web-tree"
# The game at -O2 (at -Os its byte buffers are filled a call per byte, and the
# photo's frame doubles); the libraries are built for size.
mkdir -p "$tree"
if ! emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLUMETTA_WERROR=ON \
     -DLUMETTA_WEB_PREFIX="$prefix" > "$tree/configure.log" 2>&1; then
  cat "$tree/configure.log" >&2
  exit 1
fi
cmake --build "$tree" -j "$jobs" --target lumetta-glowup

echo "== web: the served folder"
# Squeezed art, sounds and compressed copies are kept by their source's
# SHA-256 beside the libraries, so each is made once per machine.
cache="${LUMETTA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumetta-glowup/web}/served"
out="$root/build/web"
python3 scripts/web_pack.py --pack "$pack" --tree "$tree/platform/web" --page platform/web \
  --generator "$generator" --manifest art/manifest --out "$out" --cache "$cache" --jobs "$jobs"

if $serve; then
  echo "== serving http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 tests/web/webtest.py --serve "$out" --port "$port"
fi
