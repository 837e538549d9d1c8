#!/usr/bin/env bash
# Installs every Debian package the runtime, its tools and its tests need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  gcc-multilib binutils
  libgtest-dev googletest
  libunicorn-dev
  libsdl2-dev libx11-dev libgl-dev libegl-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0
  libfreeimage-dev libfreetype-dev libfontconfig-dev fonts-liberation
  libopenal-dev libsndfile1-dev libvorbis-dev libmpg123-dev libxmp-dev
  libfluidsynth-dev fluid-soundfont-gm
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  xvfb xauth xdotool sox
  desktop-file-utils
  libirrlicht-dev
  assimp-testmodels libassimp-dev assimp-utils
  zlib1g-dev openarena-data unzip
  binutils-mingw-w64-i686 gcc-mingw-w64-i686-win32 binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64-win32
  # the fuzz build (scripts/fuzz.sh): clang and its libFuzzer
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
