#!/usr/bin/env bash
# Regenerates all the game's content: runs each game/content/*/make.sh in
# turn. The results are committed, so building or running the game never
# needs this; scripts/setup-content.sh installs what the generators use.
set -euo pipefail
cd "$(dirname "$0")/.."
for make in game/content/*/make.sh; do
  echo "== ${make%/make.sh}"
  bash "$make"
done
