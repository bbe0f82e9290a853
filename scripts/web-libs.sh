#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, zlib, libpng, libwebp's
# decoder, SDL2_image, SDL2_mixer, pugixml) with emscripten, from Debian's own source packages of the
# versions installed on this machine, into a cache outside the build tree.
#
#   scripts/web-libs.sh            prints the prefix (builds it first when missing)
#
# The cache (LUMETTA_WEB_CACHE, default ~/.cache/lumetta-glowup/web) holds
#   apt/            a private apt state with deb-src entries made from the
#                   machine's own deb entries (the machine's apt configuration
#                   is left as it is)
#   src/            the downloaded source packages and SOURCES.sha256
#   libs-KEY/       the installed libraries; KEY hashes the source versions,
#                   emscripten's version and this script, so a change rebuilds
# A finished prefix is never rebuilt; an unfinished one is started again.
# Two runs at once (two build trees on one machine) take turns: each holds
# the cache's lock (.lock, flock) from start to end, so neither deletes the
# other's work folder or reads a half-written prefix.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache="${LUMETTA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumetta-glowup/web}"
jobs="${JOBS:-$(nproc)}"
log() { echo "web-libs: $*" >&2; }

# Source package <- the -dev package whose installed version we match.
sources=(libsdl2:libsdl2-dev zlib:zlib1g-dev libpng1.6:libpng-dev libwebp:libwebp-dev
         libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev pugixml:libpugixml-dev)

installed=""
for pair in "${sources[@]}"; do
  src="${pair%%:*}" dev="${pair#*:}"
  v="$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true)"
  if [ -z "$v" ]; then
    log "error: $dev is not installed (run scripts/deps.sh)"
    exit 1
  fi
  installed+="$src=$v "
done
mkdir -p "$cache/src" "$cache/apt"
exec 9>>"$cache/.lock"
if ! flock -n 9; then
  log "waiting for another build of the web libraries (lock $cache/.lock)"
  flock 9
fi

# ---- the sources -----------------------------------------------------------
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")

write_source_list() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/sources.list"
  # One-line entries.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/sources.list"
  done
  # deb822 entries become one-line deb-src entries.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "" && enabled != "no") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          opt = signed != "" ? "[signed-by=" signed "] " : ""
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            print "deb-src " opt u[i] " " s[j] " " comps
        }
        types = uris = suites = comps = signed = enabled = ""
      }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ /, "")
        if (key == "types") types = $0; else if (key == "uris") uris = $0
        else if (key == "suites") suites = $0; else if (key == "components") comps = $0
        else if (key == "signed-by") signed = $0; else if (key == "enabled") enabled = tolower($0) }
      END { flush() }' "$f" >> "$apt_dir/sources.list"
  done
  if [ ! -s "$apt_dir/sources.list" ]; then
    log "error: no deb entries found in the machine's apt sources"
    exit 1
  fi
}

# The versions chosen for the installed ones, kept once their sources are here:
# later runs need no network.
chosen="$cache/src/chosen-$(echo "$installed" | sha256sum | cut -c1-16)"
if [ ! -f "$chosen" ]; then
  log "a private apt source list from the machine's deb entries"
  write_source_list
  apt-get "${apt_opts[@]}" -qq update
  # The installed version where Debian still serves its source, else the
  # newest one that downloads.
  versions=""
  for v in $installed; do
    name="${v%%=*}" want="${v#*=}"
    have="$(apt-cache "${apt_opts[@]}" showsrc "$name" | sed -n 's/^Version: //p' | sort -Vr)"
    got=""
    for try in $( (grep -xF "$want" <<<"$have" || true); grep -vxF "$want" <<<"$have" || true); do
      if (cd "$cache/src" && apt-get "${apt_opts[@]}" -qq --download-only source "$name=$try" >/dev/null 2>&1); then
        got="$try"
        break
      fi
    done
    if [ -z "$got" ]; then
      log "error: no source of $name could be downloaded"
      exit 1
    fi
    [ "$got" = "$want" ] || log "$name: the source of $want is not served; using $got"
    versions+="$name=$got "
  done
  echo "$versions" > "$chosen"
fi
versions="$(cat "$chosen")"

emver="$(emcc --version | head -n 1)"
key="$( { echo "$versions"; echo "$emver"; cat "$0"; } | sha256sum | cut -c1-16)"
prefix="$cache/libs-$key"
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

# The checksums of what is built, next to the sources and with the libraries.
(cd "$cache/src" && for v in $versions; do
   name="${v%%=*}" ver="${v#*=}"; ver="${ver#*:}"
   awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on {print $3}' "${name}_${ver}.dsc" |
     while read -r f; do sha256sum "$f"; done
   sha256sum "${name}_${ver}.dsc"
 done) > "$cache/src/SOURCES.sha256"
(cd "$cache/src" && sha256sum --quiet -c SOURCES.sha256)

# ---- the build ---------------------------------------------------------------
rm -rf "$prefix"
work="$prefix.work"
rm -rf "$work"
mkdir -p "$work" "$prefix"
unpack() {  # unpack NAME -> prints the unpacked folder
  local name="$1" v ver dir
  for v in $versions; do [ "${v%%=*}" = "$name" ] && ver="${v#*=}"; done
  ver="${ver#*:}"
  dir="$work/$name"
  dpkg-source --no-check -x "$cache/src/${name}_${ver}.dsc" "$dir" >> "$work/build.log" 2>&1
  echo "$dir"
}

# Each step's output goes to the work folder's log, shown when a step fails.
run() {
  if ! "$@" >> "$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    log "error: failed: $*"
    exit 1
  fi
}

# Debian's node modules (acorn) for emscripten's JavaScript tools.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Small code first: a page downloads every byte of it.
export CFLAGS="-Os" CXXFLAGS="-Os"
cm=(emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)

log "zlib"
d="$(unpack zlib)"
(cd "$d" && run emconfigure ./configure --static --prefix="$prefix" &&
   run emmake make -j"$jobs" libz.a && run emmake make install)

log "libpng"
d="$(unpack libpng1.6)"
run "${cm[@]}" -S "$d" -B "$d/build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DM_LIBRARY=""
run cmake --build "$d/build" -j "$jobs" && run cmake --install "$d/build"

log "libwebp (the decoder)"
d="$(unpack libwebp)"
run "${cm[@]}" -S "$d" -B "$d/build" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
  -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
  -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_ENABLE_SIMD=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF
run cmake --build "$d/build" -j "$jobs" --target webpdecoder
install -d "$prefix/include/webp"
install -m 644 "$d/build/libwebpdecoder.a" "$prefix/lib/"
install -m 644 "$d/src/webp/decode.h" "$d/src/webp/types.h" "$prefix/include/webp/"

log "SDL2 (a few minutes)"
d="$(unpack libsdl2)"
# What the game does not use stays out: joysticks, haptics, sensors, power,
# and the C library's iconv (SDL's own converts the UTF-8 and UTF-16 it needs;
# the C library's brings its tables of every legacy Chinese, Japanese and
# Korean character set, a fifth of the code's data).
run "${cm[@]}" -S "$d" -B "$d/build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SYSTEM_ICONV=OFF
run cmake --build "$d/build" -j "$jobs" && run cmake --install "$d/build"

log "SDL2_image"
d="$(unpack libsdl2-image)"
run "${cm[@]}" -S "$d" -B "$d/build" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=ON -DSDL2IMAGE_WEBP_SHARED=OFF \
  -Dwebp_LIBRARY="$prefix/lib/libwebpdecoder.a" -Dwebp_INCLUDE_PATH="$prefix/include" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a"
run cmake --build "$d/build" -j "$jobs" && run cmake --install "$d/build"

log "SDL2_mixer"
d="$(unpack libsdl2-mixer)"
run "${cm[@]}" -S "$d" -B "$d/build" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"
run cmake --build "$d/build" -j "$jobs" && run cmake --install "$d/build"

log "pugixml"
d="$(unpack pugixml)"
run "${cm[@]}" -S "$d" -B "$d/build" -DPUGIXML_BUILD_TESTS=OFF
run cmake --build "$d/build" -j "$jobs" && run cmake --install "$d/build"

cp "$cache/src/SOURCES.sha256" "$prefix/SOURCES.sha256"
echo "$versions" > "$prefix/VERSIONS"
rm -rf "$work"
touch "$prefix/.done"
log "libraries ready in $prefix"
echo "$prefix"
