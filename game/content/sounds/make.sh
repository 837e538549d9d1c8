#!/usr/bin/env bash
# Regenerates every sound and all the music of the game into game/data/snd.
# Needs what scripts/setup-content.sh installs (Debian's python3 with numpy
# and scipy, espeak-ng, oggenc). Runs in well under a minute.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../data/snd"
mkdir -p "$out"
# Debian's interpreter, where python3-numpy and python3-scipy are installed.
cd "$here" && /usr/bin/python3 -B generate.py "$out" "$@"
