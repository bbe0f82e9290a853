#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html, lumetta-glowup.js,
# .wasm and .data), offline from Debian's packages:
#   1. the web libraries, once, from Debian's sources into a cache outside the
#      build tree (scripts/web-libs.sh),
#   2. the art pack with the native generator (build/<native preset>/art/pack),
#      its images losslessly squeezed with zopflipng into build/web-pack/ (each
#      image once: kept in the cache by its SHA-256),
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
# Squeezed images are kept by their source's SHA-256 beside the libraries, so
# an image is squeezed once per machine, whatever the build tree.
art_cache="${LUMETTA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumetta-glowup/web}/art-zopfli-i1"
mkdir -p "$squeezed" "$art_cache"
# Another build squeezing into the same cache goes first: its half-written
# files are its own.
exec 8>>"$art_cache/.lock"
if ! flock -n 8; then
  echo "waiting for another build squeezing art (lock $art_cache/.lock)"
  flock 8
fi
rm -f "$art_cache"/*.tmp "$art_cache"/*.tmp.png
# Files gone from the pack go from the copy too.
for f in "$squeezed"/*; do
  [ -e "$f" ] || continue
  [ -e "$pack/$(basename "$f")" ] || rm -f "$f"
done
todo=()
declare -A source_of=()
while read -r sum f; do
  source_of["$f"]="$art_cache/$sum.png"
  [ -f "$art_cache/$sum.png" ] || todo+=("$f" "$art_cache/$sum.png")
done < <(cd "$pack" && find . -maxdepth 1 -name '*.png' -printf '%f\0' | xargs -0 sha256sum | sed 's/^\([0-9a-f]*\)  /\1 /')
if ((${#todo[@]})); then
  echo "squeezing $((${#todo[@]} / 2)) images (zopflipng, lossless)"
  # Through a temporary name, so that a cut run leaves nothing half written.
  printf '%s\0' "${todo[@]}" | xargs -0 -n 2 -P "$jobs" sh -c '
    zopflipng -y --iterations=1 "'"$pack"'/$1" "$2.tmp.png" >/dev/null && mv -f "$2.tmp.png" "$2"' _
fi
for f in "$pack"/*; do
  name="$(basename "$f")"
  from="$f"
  [[ "$name" == *.png ]] && from="${source_of[$name]}"
  cmp -s "$from" "$squeezed/$name" || cp "$from" "$squeezed/$name"
done
exec 8>&-
# The stamp the game's link depends on changes with what is in the copy.
stamp="$(cd "$squeezed" && find . -maxdepth 1 -type f ! -name '.*' -print0 | sort -z | xargs -0 sha256sum | sha256sum)"
[ "$(cat "$squeezed/.lumetta-art-stamp" 2>/dev/null)" = "$stamp" ] || echo "$stamp" > "$squeezed/.lumetta-art-stamp"

echo "== web: the game"
tree="$root/build/web-tree"
# The game at -O2 (at -Os its byte buffers are filled a call per byte, and the
# photo's frame doubles); the libraries are built for size.
mkdir -p "$tree"
if ! emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLUMETTA_WERROR=ON \
     -DLUMETTA_WEB_PREFIX="$prefix" -DLUMETTA_WEB_PACK="$squeezed" > "$tree/configure.log" 2>&1; then
  cat "$tree/configure.log" >&2
  exit 1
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
