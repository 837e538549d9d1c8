#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the
# game; VANTOR_DEBUG=1 prints its log (DebugLog lines) on standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/plinkwood "$@"
