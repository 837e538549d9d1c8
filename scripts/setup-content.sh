#!/usr/bin/env bash
# Installs the Debian packages the content generators under game/content/
# need (scripts/make-content.sh). The runtime, the game and the tests need
# none of them. Does nothing when they are all present already.
set -euo pipefail

packages=(
  python3 python3-numpy python3-scipy   # synthesis and filters
  sox                                   # measuring and checking
  espeak-ng                             # the profile voices
  vorbis-tools                          # oggenc for the world music
  python3-pil python3-cairo fonts-dejavu-core   # the pictures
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
