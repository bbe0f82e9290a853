#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html, lumetta-glowup.js,
# .wasm and .data), offline from Debian's packages:
#   1. the web libraries, once, from Debian's sources into a cache outside the
#      build tree (scripts/web-libs.sh),
#   2. the art pack with the native generator (build/<native preset>/art/pack),
#      losslessly squeezed with optipng into build/web-pack/ (only what changed),
#   3. the game with emscripten (build/web-tree/), its four files copied to build/web/.
#
#   scripts/web.sh                  build
#   scripts/web.sh --serve [PORT]   build, then serve build/web/ on 127.0.0.1 (default 8080)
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
      sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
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
cmake --build --preset "$native" -j "$jobs" --target lumetta_art_pack >/dev/null
pack="$(sed -n 's/^LUMETTA_ART_DIR:INTERNAL=//p' "build/$native/CMakeCache.txt")"
squeezed="$root/build/web-pack"
mkdir -p "$squeezed"
# Files gone from the pack go from the copy too (and leftovers of a cut run).
rm -f "$squeezed"/.*.tmp "$squeezed"/.*.tmp.bak
for f in "$squeezed"/*; do
  [ -e "$f" ] || continue
  [ -e "$pack/$(basename "$f")" ] || rm -f "$f"
done
todo=()
for f in "$pack"/*; do
  out="$squeezed/$(basename "$f")"
  [ "$out" -nt "$f" ] && continue
  case "$f" in
    *.png) todo+=("$f") ;;
    *) cp -p "$f" "$out" ;;
  esac
done
if ((${#todo[@]})); then
  echo "squeezing ${#todo[@]} images"
  # Into a fresh temporary name (optipng keeps a .bak of a file it overwrites
  # and gives its output the input's time), then into place, newer than its source.
  printf '%s\0' "${todo[@]}" | xargs -0 -P "$jobs" -I{} sh -c '
    n=$(basename "$1"); t="$2/.$n.tmp"; rm -f "$t" "$t.bak"
    optipng -quiet -o2 -strip all -out "$t" "$1" && touch "$t" && mv -f "$t" "$2/$n"' _ {} "$squeezed"
fi
cp -p "$pack/.lumetta-art-stamp" "$squeezed/.lumetta-art-stamp"

echo "== web: the game"
tree="$root/build/web-tree"
if [ ! -f "$tree/CMakeCache.txt" ] || ! grep -qxF "LUMETTA_WEB_PREFIX:PATH=$prefix" "$tree/CMakeCache.txt"; then
  emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMETTA_WERROR=ON \
    -DLUMETTA_WEB_PREFIX="$prefix" -DLUMETTA_WEB_PACK="$squeezed" >/dev/null
fi
cmake --build "$tree" -j "$jobs"
out="$root/build/web"
mkdir -p "$out"
for f in index.html lumetta-glowup.js lumetta-glowup.wasm lumetta-glowup.data; do
  cp -p "$tree/platform/web/$f" "$out/$f"
done
du -cb "$out"/* | awk '{printf "  %9d  %s\n", $1, $2}'

if $serve; then
  echo "== serving http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
fi
