# Sourced by the test scripts: the one place that sets up the test environment.
# No display, no sound card, and a private data folder for each test run.
export VANTOR_HEADLESS=1
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export ALSOFT_DRIVERS=null
VANTOR_TEST_HOME=$(mktemp -d "${TMPDIR:-/tmp}/vantor-test.XXXXXX")
export XDG_DATA_HOME="$VANTOR_TEST_HOME/data"
mkdir -p "$XDG_DATA_HOME"
trap 'rm -rf "$VANTOR_TEST_HOME"' EXIT
