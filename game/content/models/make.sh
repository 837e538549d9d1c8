#!/usr/bin/env bash
# Writes every model into the game's data folder.
set -euo pipefail
cd "$(dirname "$0")"
python3 make_models.py ../../data
