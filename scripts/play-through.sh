#!/usr/bin/env bash
# Plays the whole game through in one run: the game's test build on the
# runtime's virtual clock, every level played from the solution beside it
# (game/data/levels/W/levelN.sol), pages and messages closed by themselves,
# Play pressed again at every world's end, until the final page. Prints the
# levels won and lost, the save file at the end and the time taken; exits 1
# unless every level was won and the save stands on the last level.
# Not part of the test suite (it takes a good half hour on two cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTOR_BUILD_DIR:-build}
[ -f "$build/modules/plinkwood_game_hooks.mod" ] || bash scripts/build.sh
home=$(mktemp -d /tmp/plinkwood-through.XXXXXX)
trap 'rm -rf "$home"' EXIT
log=${PLAY_THROUGH_LOG:-$home/log.txt}
levels=$(find game/data/levels -name 'level*.prn' | wc -l)
start=$(date +%s)
(
    cd game/data
    export VANTOR_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
    XDG_DATA_HOME=$home VANTOR_VIRTUAL_CLOCK=1 PLINKWOOD_NO_WAIT=1 PLINKWOOD_AUTOPLAY=2 PLINKWOOD_AUTOCLOSE=1 \
        PLINKWOOD_SOLUTIONS=1 "../../$build/vantor" --debug "../../$build/modules/plinkwood_game_hooks.mod" \
        >/dev/null 2>"$log"
) || { echo "play-through: the game ended with an error" >&2; tail -5 "$log" >&2; exit 1; }
won=$(grep -ac ' won$' "$log" || true)
lost=$(grep -ac ' lost$' "$log" || true)
echo "levels: $levels, won: $won, lost: $lost, $(( $(date +%s) - start )) s"
save=$(od -A n -t f4 -j 0 -N 8 "$home/Plinkwood/game.prn"; od -A n -t d4 -j 8 -N 8 "$home/Plinkwood/game.prn")
echo "save: window user level world = $(echo $save)"
read -r _ _ level world <<<"$save"
[ "$won" -eq "$levels" ] && [ "$lost" -eq 0 ] && [ "$world" = 4 ] && [ "$level" = 135 ]
