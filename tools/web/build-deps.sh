#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_ttf with FreeType,
# SDL2_mixer, Box2D) from Debian 12's own source packages with Emscripten, once, into a cache.
# Usage: tools/web/build-deps.sh CACHE_DIR   (a second run with the cache complete does nothing)
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
cache="$(realpath -m "${1:?usage: build-deps.sh CACHE_DIR}")"
prefix="$cache/prefix"
stamp="$prefix/.complete"
if [ -f "$stamp" ]; then exit 0; fi
mkdir -p "$cache/src" "$cache/build" "$prefix"
export NODE_PATH=/usr/share/nodejs
jobs="${JOBS:-$(nproc)}"

# Sources come from Debian's archive, through an apt configuration of the cache's own: deb-src
# entries for the archives the machine already uses (the deb822 list of Debian 12's images, or
# the one-line sources.list of older installs), with their own package lists. Nothing of the
# system's apt is changed and no root is needed.
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=$(id -un)")
if [ ! -f "$apt_dir/ready" ]; then
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >"$apt_dir/sources.list.d/debian-src.sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt_dir/sources.list" || true
  fi
  apt-get "${apt_opts[@]}" update -qq
  touch "$apt_dir/ready"
fi

# fetch PACKAGE: unpacks Debian's source of PACKAGE under $cache/src and prints its folder.
fetch() {
  local pkg="$1"
  (cd "$cache/src" && if ! ls -d "$pkg"-*/ >/dev/null 2>&1 && ! ls -d "${pkg#lib}"-*/ >/dev/null 2>&1; then
     apt-get "${apt_opts[@]}" source -qq "$pkg" >/dev/null 2>&1; fi)
  ls -d "$cache/src/$pkg"-*/ 2>/dev/null | head -1 || ls -d "$cache/src/${pkg#lib}"-*/ | head -1
}

# cmake_lib NAME SOURCE ARGS...: configures, builds and installs one static library into $prefix.
cmake_lib() {
  local name="$1" source="$2"
  shift 2
  echo "== $name"
  emcmake cmake -S "$source" -B "$cache/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="node;--no-experimental-fetch" "$@" \
    >"$cache/build/$name.log" 2>&1 || { tail -30 "$cache/build/$name.log"; exit 1; }
  cmake --build "$cache/build/$name" -j"$jobs" >>"$cache/build/$name.log" 2>&1 || { tail -30 "$cache/build/$name.log"; exit 1; }
  cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1
}

cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib box2d "$(fetch box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# PNG through the bundled stb_image, Vorbis through the bundled stb_vorbis: the game ships only
# PNG images and WAV and Ogg sounds, so no other format is built in.
img_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do img_off+=("-DSDL2IMAGE_$f=OFF"); done
cmake_lib sdl2_image "$(fetch libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON "${img_off[@]}"
cmake_lib sdl2_ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
cmake_lib sdl2_mixer "$(fetch libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
touch "$stamp"
