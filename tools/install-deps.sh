#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, if any is missing; packages named
# as arguments are installed with them (tools/web/install-deps.sh names the browser build's).
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
          libsdl2-mixer-dev zlib1g-dev libbox2d-dev fonts-croscore librsvg2-bin pngquant libgtest-dev libgmock-dev
          libbenchmark-dev python3 clang libclang-rt-14-dev valgrind vorbis-tools xvfb openbox xdotool
          "$@")  # openbox and xdotool: the window storms test (tests/sim/test_window_storms.py)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
# As root itself; as a user through sudo, and without sudo (a Debian installed with a root
# password gives the first user none) it says how to run it as root.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null || ! sudo -v; then
    echo "tools/install-deps.sh needs root to install them: su -c tools/install-deps.sh" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
