#!/usr/bin/env bash
# Configures and builds the project into build/ (or $VANTOR_BUILD_DIR).
# VANTOR_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VANTOR_BUILD_DIR:-build}
# Compiler-cache entries keyed by paths relative to the checkout, so another
# clone of the project (CI's, a second worktree) reuses them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
san=OFF
[ "${VANTOR_SANITIZE:-0}" = 1 ] && san=ON
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_SANITIZE=$san >/dev/null
cmake --build "$dir" -j "$(nproc)"
