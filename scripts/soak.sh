#!/usr/bin/env bash
# A long run of the game in one process, to find leaks and growth; see usage.
set -euo pipefail
# The whole script is read before it runs (the braces below), so editing it
# does not disturb a run in progress.
{
cd "$(dirname "$0")/.."
root=$PWD

usage() {
    cat <<'EOF'
usage: scripts/soak.sh [--asan] [FRAMES]

Plays the game's test build (plinkwood_game_hooks) for FRAMES frames
(default 100000) on the runtime's virtual clock, in one process: every
level from its solution, with an input script that now and then presses R
(restart), turns the second ball on and off (which loses levels with deadly
cells on its side), goes to the menu with Escape (Play is pressed again),
and moves the mouse about. The run starts in world 4 (the game's end comes
after about 75000 frames); a won game starts over from the first level. At
FRAMES the window is closed. Checks:

  - the program ran all the frames and ended without an error;
  - at its end RuntimeStats reports 0 active strings and 0 active objects
    (VANTOR_END_STATS);
  - resident memory (VmRSS, sampled every SOAK_SAMPLE seconds, default 5)
    stays flat: the last sample within 5 % of the one at one minute
    (SOAK_WARMUP seconds, default 60);
  - levels were won, lost and restarted, the menu visited and the game
    started over (each once the run is long enough for it);
  - with --asan: the sanitizer build (build-asan, built when missing) with
    ASAN_OPTIONS=detect_leaks=1 reports nothing, leaks included. It runs
    two to three times slower; its default is 25000 frames (about twenty
    minutes).

Prints a summary and exits 1 when a check fails. Not part of the test
suite: 100000 frames take half an hour or more on the normal build. Run it
with nice on a shared machine. SOAK_LOG=FILE keeps the program's log.

Resident memory also follows what is on screen: the 3D device keeps a copy
of each picture it draws (about 9.5 MB for a comic page, 5.5 MB for a help
page) and lets a large one go once 1800 frames have not drawn it, so the
figure rises and falls by a few of those as worlds, pages and the menu come
and go.
EOF
}

asan=0
frames=
while [ $# -gt 0 ]; do
    case "$1" in
    --asan) asan=1 ;;
    -h | --help) usage; exit 0 ;;
    *[!0-9]* | '') usage >&2; exit 2 ;;
    *) frames=$1 ;;
    esac
    shift
done
if [ "$asan" = 1 ]; then
    build=build-asan
    frames=${frames:-25000}
    [ -f "$build/modules/plinkwood_game_hooks.mod" ] || VANTOR_SANITIZE=1 VANTOR_BUILD_DIR=$build bash scripts/build.sh
    # As scripts/test.sh runs that build (the runtime catches faults in
    # program code itself), but with the leak check on.
    export ASAN_OPTIONS=detect_leaks=1:handle_segv=0:handle_sigill=0:handle_sigfpe=0 UBSAN_OPTIONS=print_stacktrace=1
else
    build=${VANTOR_BUILD_DIR:-build}
    frames=${frames:-100000}
    [ -f "$build/modules/plinkwood_game_hooks.mod" ] || bash scripts/build.sh
fi
sample=${SOAK_SAMPLE:-5}
warmup=${SOAK_WARMUP:-60}

home=$(mktemp -d /tmp/plinkwood-soak.XXXXXX)
trap 'rm -rf "$home"' EXIT
log=${SOAK_LOG:-$home/log.txt}

# The save the run starts from: the first profile on world 4's level 110,
# where the second ball runs into a deadly cell, in a window (see
# scripts/play-through.sh for the fields).
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
one=1065353216 half=1056964608
save="$(le32 $one)$(le32 $one)$(le32 110)$(le32 4)"
for _ in 2 3 4 5 6; do save+="$(le32 101)$(le32 1)"; done
save+="$(le32 $half)$(le32 $half)"
for c in 10 53 31 15 99 83; do save+="$(le32 $c)"; done
mkdir -p "$home/Plinkwood"
printf "$save" >"$home/Plinkwood/game.prn"

# The input script: the second ball on at frame 260 (the first level's
# play has started) and off at 1800, so the first level is lost a few
# times before it is won; then a cycle of 6000 frames from frame 3000 with
# the second ball on at 1000 and off at 2500, R at 3500 and, every other
# cycle, Escape at 5000; the mouse moves every 250 frames; the window's
# close button at the last frame.
awk -v frames="$frames" 'BEGIN {
    seed = 12345
    printf "260 key 3 down\n261 key 3 up\n"
    for (f = 250; f < frames; f += 250) {
        if (f == 1750) printf "1800 key 3 down\n1801 key 3 up\n"
        if (f >= 3000) {
            c = (f - 3000) % 6000
            n = int((f - 3000) / 6000)
            if (c == 1000 || c == 2500) printf "%d key 3 down\n%d key 3 up\n", f, f + 1
            if (c == 3500) printf "%d key 19 down\n%d key 19 up\n", f, f + 1
            if (c == 5000 && n % 2 == 1) printf "%d key 1 down\n%d key 1 up\n", f, f + 1
        }
        seed = (seed * 1103515245 + 12345) % 2147483648
        x = int(seed / 65536) % 800
        seed = (seed * 1103515245 + 12345) % 2147483648
        y = int(seed / 65536) % 600
        printf "%d mouse %d %d\n", f + 2, x, y
    }
    printf "%d end\n", frames
}' | sort -n -s -k1,1 >"$home/input.txt"

echo "soak: $frames frames on $build$([ "$asan" = 1 ] && echo ", leak check on")"
start=$(date +%s)
(
    cd game/data
    export VANTOR_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
    exec env XDG_DATA_HOME="$home" VANTOR_VIRTUAL_CLOCK=1 VANTOR_INPUT="$home/input.txt" \
        VANTOR_FRAME_LOG="$home/frames.txt" VANTOR_END_STATS=1 PLINKWOOD_NO_WAIT=1 PLINKWOOD_AUTOPLAY=3 \
        PLINKWOOD_AUTOCLOSE=1 PLINKWOOD_SOLUTIONS=1 PLINKWOOD_MARKS=1 \
        "$root/$build/vantor" --debug "$root/$build/modules/plinkwood_game_hooks.mod"
) >/dev/null 2>"$log" &
pid=$!

# Resident memory every few seconds while it runs: "SECONDS KB" lines.
timeout=${SOAK_TIMEOUT:-10800}
: >"$home/rss.txt"
while kill -0 "$pid" 2>/dev/null; do
    now=$(($(date +%s) - start))
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    # With the frames run so far: a sample taken once the last frame has
    # passed sees the program freeing everything on its way out.
    played=$(wc -l 2>/dev/null <"$home/frames.txt" || echo 0)
    [ -n "$rss" ] && echo "$now $rss $played" >>"$home/rss.txt"
    if [ "$now" -gt "$timeout" ]; then
        echo "soak: still running after $timeout s, stopped" >&2
        kill "$pid" 2>/dev/null || true
        break
    fi
    sleep "$sample"
done
rc=0
wait "$pid" || rc=$?
took=$(($(date +%s) - start))

failed=0
check() { # check OK TEXT
    if [ "$1" = 1 ]; then echo "  ok    $2"; else echo "  FAIL  $2"; failed=1; fi
}
count() { grep -ac -- "$1" "$log" || true; }

ran=$(wc -l <"$home/frames.txt" 2>/dev/null || echo 0)
echo "run: $ran frames in $took s, exit $rc"
# An error ends the program early, with its message among the last lines.
check "$([ "$rc" = 0 ] && [ "$ran" -ge "$frames" ] && echo 1)" "ran $frames frames and ended quietly"
[ "$ran" -ge "$frames" ] || grep -av '^Active\|^Unreleased' "$log" | tail -5 | sed 's/^/        /'

strings=$(grep -a '^Active strings :' "$log" | tail -1 | cut -d: -f2)
objects=$(grep -a '^Active objects :' "$log" | tail -1 | cut -d: -f2)
check "$([ "$strings" = 0 ] && [ "$objects" = 0 ] && echo 1)" \
    "at the end: active strings ${strings:-?}, active objects ${objects:-?}"

# Memory: the sample at the warm-up mark against the last one taken while
# frames were still being played.
read -r n first at last low high <<<"$(awk -v w="$warmup" -v frames="$frames" '
    $3 >= frames { next }
    { n++; if (n == 1) first = $2; if (at == "" && $1 >= w) at = $2; last = $2
      if ($1 >= w) { if (low == "" || $2 < low) low = $2; if ($2 > high) high = $2 } }
    END { print n + 0, first + 0, (at == "" ? 0 : at), last + 0, low + 0, high + 0 }' "$home/rss.txt")"
echo "memory: $n samples, first $first KB, at $warmup s $at KB, after that $low .. $high KB, last $last KB"
if [ "$at" -gt 0 ] && [ "$n" -gt 1 ]; then
    grown=$(awk -v a="$at" -v b="$last" 'BEGIN { printf "%+.1f", (b - a) * 100 / a }')
    check "$(awk -v a="$at" -v b="$last" 'BEGIN { d = b - a; if (d < 0) d = -d; print (d <= a * 0.05) ? 1 : 0 }')" \
        "resident memory flat after $warmup s ($grown %)"
else
    check 0 "resident memory flat after $warmup s (the run ended before the mark)"
fi

if [ "$asan" = 1 ]; then
    sanitizer=$(grep -a -m 3 -E 'ERROR: (Leak|Address)Sanitizer|runtime error:|SUMMARY: ' "$log" || true)
    check "$([ -z "$sanitizer" ] && echo 1)" "sanitizers quiet${sanitizer:+: $sanitizer}"
fi

# What was played: a level set up again with no win or loss in between
# was restarted; the first profile starts in world 4, so a first level of
# world 1 set up means the game was won and started over. What a run of
# this length can show: the first level is lost from frame 400 and won
# after about 3000, the first restart comes at 6500, the first trip to the
# menu at 14000, the game's end after about 75000.
read -r setups won lost restarts <<<"$(awk '
    / set up$/ { s++; if ($0 == last) r++; last = $0 }
    / (won|lost)$/ { last = "" }
    / won$/ { w++ } / lost$/ { l++ }
    END { print s + 0, w + 0, l + 0, r + 0 }' "$log")"
menus=$(count '^mark menu after flip')
overs=$(count '^level 1/101 set up$')
echo "played: $setups levels set up, $won won, $lost lost, $restarts restarted, $menus menu visits, $overs new games"
played=1 expected="levels lost"
[ "$lost" -gt 0 ] || played=0
if [ "$frames" -ge 5000 ]; then expected+=", won"; [ "$won" -gt 0 ] || played=0; fi
if [ "$frames" -ge 7000 ]; then expected+=", restarted"; [ "$restarts" -gt 0 ] || played=0; fi
if [ "$frames" -ge 15000 ]; then expected+=", the menu visited"; [ "$menus" -gt 1 ] || played=0; fi
if [ "$frames" -ge 60000 ]; then expected+=", the game started over"; [ "$overs" -gt 0 ] || played=0; fi
check "$played" "$expected"

[ "$failed" = 0 ] && echo "soak: passed" || echo "soak: FAILED (log: ${SOAK_LOG:-set SOAK_LOG=FILE to keep it})"
exit "$failed"
}
