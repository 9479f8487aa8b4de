#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing (as root, or through sudo).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libsqlite3-dev nlohmann-json3-dev libbullet-dev dpkg-dev file groff-base
          clang-format git fonts-dejavu-core  # the interface font
          clang-14 libclang-rt-14-dev  # clang and libFuzzer for the fuzz targets
          # the window: SDL2, OpenGL headers, stb's PNG reader and writer; its tests run under
          # Xvfb with Mesa's software renderer
          libsdl2-dev libgl-dev libgl1-mesa-dri libstb-dev xvfb xauth
          # a player's clicks in the window tests (through the X server's XTEST extension)
          python3 libxtst6
          # the package's checks: Debian's own linter, the desktop entry's and AppStream's
          lintian desktop-file-utils appstream)
# `setup.sh web` adds what the browser build and its test need: Debian's emscripten, the host
# tools that build the libraries from their source packages, Node.js and npm for the test's
# driver, and Chromium.
if [ "${1:-}" = "web" ]; then
  packages+=(emscripten node-acorn chromium python3 tcl xz-utils)
  # A Node.js that brings its own npm (as some machines' do) is kept as it is.
  command -v npm > /dev/null || packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
