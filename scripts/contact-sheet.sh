#!/usr/bin/env bash
# Draws every picture and model of the game's data folder into overview
# pictures under build/contact/ (PNG beside each BMP), on a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/build.sh >/dev/null
out=$root/build/contact
rm -rf "$out"
mkdir -p "$out"
cd game/data
SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$root/build/vantor" "$root/build/modules/contact_sheet.mod" "$out"
for f in "$out"/*.bmp; do
  /usr/bin/python3 "$root/scripts/bmp2png.py" "$f" "${f%.bmp}.png"
done
ls "$out"/*.png
