#!/usr/bin/env bash
# Plays the whole game through in one run: the game's test build on the
# runtime's virtual clock, every level played from the solution beside it
# (game/data/levels/W/levelN.sol), pages and messages closed by themselves,
# Play pressed again at every world's end, until the final page. Prints the
# levels won and lost, the save file at the end and the time taken; exits 1
# unless every level was won and the save stands on the last level.
# The game plays in a window: full screen, the game waits 8 ms of its clock
# in every frame on top of the Flip, which on the virtual clock makes about
# 37 frames a second, slower than the solutions are made for (50 to 75).
# Not part of the test suite (it takes a good half hour on two cores); a run
# stopped after PLAY_THROUGH_TIMEOUT seconds (two hours) fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTOR_BUILD_DIR:-build}
[ -f "$build/modules/plinkwood_game_hooks.mod" ] || bash scripts/build.sh
home=$(mktemp -d /tmp/plinkwood-through.XXXXXX)
trap 'rm -rf "$home"' EXIT
log=${PLAY_THROUGH_LOG:-$home/log.txt}
levels=$(find game/data/levels -name 'level*.prn' | wc -l)
# The save the run starts from: the defaults, but in a window. Fields, all
# little-endian: window and profile (floats), level and world of the six
# profiles, the two volumes (floats), the six ball colours.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
one=1065353216 half=1056964608
save="$(le32 $one)$(le32 $one)"
for _ in 1 2 3 4 5 6; do save+="$(le32 101)$(le32 1)"; done
save+="$(le32 $half)$(le32 $half)"
for c in 10 53 31 15 99 83; do save+="$(le32 $c)"; done
mkdir -p "$home/Plinkwood"
printf "$save" > "$home/Plinkwood/game.prn"
start=$(date +%s)
(
    cd game/data
    export VANTOR_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
    XDG_DATA_HOME=$home VANTOR_VIRTUAL_CLOCK=1 PLINKWOOD_NO_WAIT=1 PLINKWOOD_AUTOPLAY=2 PLINKWOOD_AUTOCLOSE=1 \
        PLINKWOOD_SOLUTIONS=1 timeout "${PLAY_THROUGH_TIMEOUT:-7200}" "../../$build/vantor" --debug "../../$build/modules/plinkwood_game_hooks.mod" \
        >/dev/null 2>"$log"
) || { echo "play-through: the game ended with an error" >&2; tail -5 "$log" >&2; exit 1; }
won=$(grep -ac ' won$' "$log" || true)
lost=$(grep -ac ' lost$' "$log" || true)
echo "levels: $levels, won: $won, lost: $lost, $(( $(date +%s) - start )) s"
save=$(od -A n -t f4 -j 0 -N 8 "$home/Plinkwood/game.prn"; od -A n -t d4 -j 8 -N 8 "$home/Plinkwood/game.prn")
echo "save: window user level world = $(echo $save)"
read -r _ _ level world <<<"$(echo $save)"
[ "$won" -eq "$levels" ] && [ "$lost" -eq 0 ] && [ "$world" = 4 ] && [ "$level" = 135 ]
