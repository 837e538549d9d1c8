#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the normal
# build, then the sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/test-env.sh

bash scripts/build.sh
(cd build && ctest --output-on-failure -j 2)

if [ "${VANTOR_SKIP_SANITIZE:-0}" != 1 ]; then
  VANTOR_SANITIZE=1 VANTOR_BUILD_DIR=build-asan bash scripts/build.sh
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigill=0:handle_sigfpe=0 \
     ctest --output-on-failure -j 2)
fi
