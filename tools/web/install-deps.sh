#!/usr/bin/env bash
# Installs what the browser build and its test need beyond tools/install-deps.sh, if missing:
# Emscripten, Chromium, Node.js and npm, all Debian 12 packages, and the tools that unpack
# Debian's source packages.
set -euo pipefail
packages=()
command -v emcc >/dev/null || packages+=(emscripten)
command -v chromium >/dev/null || packages+=(chromium)
command -v node >/dev/null || packages+=(nodejs)
# A Node.js from elsewhere brings its own npm: Debian's would conflict with it.
command -v npm >/dev/null || packages+=(npm)
command -v dpkg-source >/dev/null || packages+=(dpkg-dev)
if [ ${#packages[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${packages[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}"
