#!/usr/bin/env bash
# Configures and builds the project into build/ (or $VANTOR_BUILD_DIR).
# VANTOR_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VANTOR_BUILD_DIR:-build}
san=OFF
[ "${VANTOR_SANITIZE:-0}" = 1 ] && san=ON
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_SANITIZE=$san >/dev/null
cmake --build "$dir" -j "$(nproc)"
