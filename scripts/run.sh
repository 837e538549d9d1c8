#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (the demo until the
# game exists).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# The demo speaks through the debugger log, so attach the standard-error debugger.
VANTOR_DEBUG=1 exec build/vantor-demo "$@"
