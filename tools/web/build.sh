#!/usr/bin/env bash
# Builds Tavik for the browser into BUILD_DIR/site (default build-web/site): the page, the
# script, the wasm and the packed assets, for any static server. The libraries are built once
# into BUILD_DIR/deps; a second run with nothing changed only relinks what changed. Its test:
# ctest --test-dir BUILD_DIR/game (the game played in headless Chromium).
# Usage: tools/web/build.sh [BUILD_DIR]   (TAVIK_WERROR=ON in the environment: warnings are errors)
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(realpath -m "${1:-$root/build-web}")"
jobs="${JOBS:-$(nproc)}"
# Debian's emscripten finds its acorn through NODE_PATH; its tests run under Node 20, which
# refuses the fetch flag emcmake's default emulator passes.
export NODE_PATH=/usr/share/nodejs
emulator="node;--no-experimental-fetch"

"$root/tools/web/build-deps.sh" "$out/deps"

# The assets are made by a native build (the art, the synthesiser and the encoder run here).
cmake -S "$root" -B "$out/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/native" -j"$jobs" --target tavik_assets >/dev/null
# Only what the game loads goes into the package: images, sounds, music and fonts.
stage="$out/assets"
mkdir -p "$stage"
(cd "$out/native/assets" && find . -path ./CMakeFiles -prune -o -type f \
   \( -name '*.png' -o -name '*.wav' -o -name '*.ogg' -o -name '*.ttf' \) -print) |
  sort >"$out/assets.list"
(cd "$out/native/assets" && xargs -d "\n" -a "$out/assets.list" cp -p --parents -u -t "$stage")

# The home screen's icons, drawn from the game's own at the sizes a web app manifest asks for.
icons="$out/icons"
mkdir -p "$icons"
cp -p -u "$out/native/assets/Icons/tavik.png" "$icons/tavik.png"
for size in 192 512; do
  if [ ! "$icons/icon-$size.png" -nt "$out/native/assets/Icons/tavik.svg" ]; then
    rsvg-convert -w "$size" -h "$size" -o "$icons/icon-$size.png" "$out/native/assets/Icons/tavik.svg"
  fi
done

site="$out/site"
emcmake cmake -S "$root" -B "$out/game" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DTAVIK_WEB_DEPS="$out/deps/prefix" \
  -DTAVIK_WEB_ASSETS="$stage" -DTAVIK_WEB_SITE="$site" -DTAVIK_WEB_ICONS="$icons" \
  -DTAVIK_WERROR="${TAVIK_WERROR:-OFF}" >/dev/null
cmake --build "$out/game" -j"$jobs"
# The browser test's packages (puppeteer-core), from npm's registry, again only when the lock
# file changed.
web_tests="$root/tests/web"
if command -v npm >/dev/null; then
  if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.tavik-lock"; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$web_tests/package-lock.json" "$web_tests/node_modules/.tavik-lock"
  fi
else
  echo "npm is missing: the browser test (ctest --test-dir $out/game) needs it" >&2
fi
echo "web build: $site (serve it with: python3 -m http.server -d $site 8000)"
