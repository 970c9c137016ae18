#!/usr/bin/env bash
# Installs what the browser build and its test need, if missing: the packages of
# tools/install-deps.sh, and Emscripten, Chromium, Node.js and npm (all Debian 12 packages) and
# the tools that unpack Debian's source packages.
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
packages=()
command -v emcc >/dev/null || packages+=(emscripten)
command -v chromium >/dev/null || packages+=(chromium)
command -v node >/dev/null || packages+=(nodejs)
# A Node.js from elsewhere brings its own npm: Debian's would conflict with it.
command -v npm >/dev/null || packages+=(npm)
command -v dpkg-source >/dev/null || packages+=(dpkg-dev)
exec "$(dirname "$0")/../install-deps.sh" "${packages[@]}"
