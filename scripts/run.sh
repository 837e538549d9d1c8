#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (the demo until the
# game exists).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/vantor-demo "$@"
