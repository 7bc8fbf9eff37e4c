#!/usr/bin/env bash
# Installs every Debian package TuneBrim needs to build, run and test.
# Only missing packages are installed, so a second run is quick.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config python3
  libglfw3-dev libglew-dev libgl1-mesa-dri libgl-dev libx11-dev
  zlib1g-dev libpng-dev libjpeg-dev libtiff-dev libwebp-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # A font of colour bitmaps only: the tests' font that FreeType cannot size.
  fonts-noto-color-emoji
  libluajit-5.1-dev luajit liblua5.1-0-dev libtolua++5.1-dev lua-socket-dev lua5.1
  libcurl4-openssl-dev libwebsockets-dev libtinyxml2-dev libminizip-dev
  rapidjson-dev libprotobuf-dev protobuf-compiler libmad0-dev
  libchipmunk-dev uthash-dev libxxhash-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev openssl
  xvfb xauth lame valgrind
  # The sample game's asset script: drawing and its fonts (above), MP3s through lame.
  python3-pil
  libsndfile1-dev
  libgtk-3-dev xdotool
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
