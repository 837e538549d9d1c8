#!/usr/bin/env bash
# Writes every picture into the game's data folder (game/data/content).
# Extra arguments pick pictures by a part of their file names.
set -euo pipefail
cd "$(dirname "$0")"
# Debian's Python has the packages the drawing needs (python3-pil,
# python3-numpy, python3-cairo); another python3 earlier on PATH may not.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
"$py" make_pictures.py ../../data "$@"
