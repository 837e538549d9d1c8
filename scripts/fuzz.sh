#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz: scripts/fuzz.sh SECONDS [TARGET...]
#
# Installs what is missing, builds build-fuzz/ (clang, VANTOR_FUZZ=ON), makes
# the seed corpus, then runs every target (or the ones named, with or without
# the "fuzz_" prefix) for SECONDS each, one after the other, and prints a
# table: runs of the fuzzer, executions, executions per second, coverage
# (cov and ft of libFuzzer's last report) and the crash, leak, time-out and
# out-of-memory inputs it saved. A run stopped by a crash is started again for
# the time left (at most 20 times), so one shallow fault does not end a long
# session. FUZZ_JOBS=N runs N targets at once. Working corpus:
# build-fuzz/corpus/TARGET; crash inputs: build-fuzz/artifacts/TARGET/; the
# fuzzer's output: build-fuzz/logs/TARGET.log.
# Inputs found go, minimized, into tests/fuzz/regressions/TARGET/ once fixed
# (build-fuzz/fuzz/TARGET -minimize_crash=1 -runs=10000 FILE).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

all_targets=(fuzz_module_file fuzz_linker fuzz_userlibs fuzz_bundle_reader fuzz_pe_resource
  fuzz_imagefile fuzz_terrain fuzz_audio_decode fuzz_movie
  fuzz_loader3ds fuzz_loaderv3d fuzz_loaderx fuzz_md2 fuzz_bsp
  fuzz_board_level fuzz_save fuzz_stream fuzz_session_protocol)

# The dictionary of each target.
dict_of() {
  case $1 in
    fuzz_module_file|fuzz_linker|fuzz_userlibs|fuzz_bundle_reader|fuzz_pe_resource) echo module ;;
    fuzz_imagefile|fuzz_terrain) echo image ;;
    fuzz_audio_decode) echo audio ;;
    fuzz_movie) echo movie ;;
    fuzz_loader3ds) echo 3ds ;;
    fuzz_loaderv3d) echo v3d ;;
    fuzz_loaderx) echo x ;;
    fuzz_md2) echo md2 ;;
    fuzz_bsp) echo bsp ;;
    fuzz_board_level|fuzz_save) echo level ;;
    fuzz_stream) echo stream ;;
    fuzz_session_protocol) echo session ;;
  esac
}

targets=()
if [ $# -eq 0 ]; then
  targets=("${all_targets[@]}")
else
  for t in "$@"; do
    [[ $t == fuzz_* ]] || t=fuzz_$t
    if [ -z "$(dict_of "$t")" ]; then
      echo "unknown target: $t (known: ${all_targets[*]})" >&2
      exit 2
    fi
    targets+=("$t")
  done
fi

bash scripts/setup.sh || exit 1

out=$root/build-fuzz
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$out/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_FUZZ=ON >/dev/null || exit 1
fi
nice cmake --build "$out" -j 2 --target vantor_fuzz_targets || exit 1

# Seeds: made by our own writers, plus the game's small files and the
# packaged test models (none over 64 KiB; larger ones slow every run).
seeds=$out/seeds
rm -rf "$seeds"
"$out/fuzz/vantor-fuzz-seeds" "$seeds" || exit 1
copy_small() {  # TARGET FILE...
  local t=$1
  shift
  mkdir -p "$seeds/$t"
  for f in "$@"; do
    [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 65536 ] && cp "$f" "$seeds/$t/"
  done
  return 0
}
data=$root/game/data
models=/usr/share/assimp/models
copy_small fuzz_board_level "$data"/levels/1/level10[1-4].prn "$data"/levels/2/level10[1-2].prn \
  "$data"/levels/3/level101.prn "$data"/levels/4/level101.prn
copy_small fuzz_imagefile "$data"/content/ball1.png "$data"/content/cursor.png "$data"/content/path.jpg \
  "$data"/content/color.bmp "$models"/X/test.png
copy_small fuzz_terrain "$data"/content/ball1.png "$data"/content/path.jpg
copy_small fuzz_movie "$data"/content/path.jpg "$data"/content/ball1.png
copy_small fuzz_audio_decode "$data"/snd/click.wav "$data"/snd/button.wav
copy_small fuzz_loader3ds "$data"/content/tile.3ds "$data"/content/get_anim.3ds "$data"/content/message.3ds \
  "$models"/3DS/RotatingCube.3DS "$models"/3DS/test1.3ds "$models"/3DS/cubes_with_alpha.3DS
copy_small fuzz_loaderx "$models"/X/test_cube_text.x "$models"/X/test_cube_binary.x \
  "$models"/X/test_cube_compressed.x "$models"/X/test.x "$models"/X/kwxport_test_cubewithvcolors.x
copy_small fuzz_md2 "$models"/MD2/*.md2
# Short sounds in the formats sox can write here.
if [ -x /usr/bin/sox ]; then
  for ext in ogg flac aiff au; do
    /usr/bin/sox -q -n -r 8000 -c 1 "$seeds/fuzz_audio_decode/tone.$ext" synth 0.05 sine 440 2>/dev/null || true
  done
fi

export ASAN_OPTIONS=detect_leaks=1:handle_abort=1
export LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export VANTOR_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
home=$(mktemp -d "${TMPDIR:-/tmp}/vantor-fuzz-home.XXXXXX")
export XDG_DATA_HOME=$home/data
mkdir -p "$XDG_DATA_HOME"
trap 'rm -rf "$home"' EXIT

# One target for the given time; prints its row of the table.
fuzz_one() {
  local t=$1
  local corpus=$out/corpus/$t artifacts=$out/artifacts/$t log=$out/logs/$t.log run_log=$out/logs/$t.run
  mkdir -p "$corpus" "$artifacts" "$out/logs" "$seeds/$t"
  : >"$log"
  local before start left rc n last elapsed found runs=0 execs=0 cov=0 ft=0
  before=$(ls "$artifacts" | wc -l)
  start=$(date +%s)
  while :; do
    left=$((seconds - ($(date +%s) - start)))
    [ $runs -gt 0 ] && [ $left -lt 3 ] && break
    [ $runs -ge 20 ] && break
    [ $left -lt 1 ] && left=1
    runs=$((runs + 1))
    nice "$out/fuzz/$t" -max_total_time=$left -rss_limit_mb=2048 -timeout=10 -detect_leaks=1 \
      -dict="$root/tests/fuzz/dicts/$(dict_of "$t").dict" -artifact_prefix="$artifacts/" \
      -print_final_stats=1 "$corpus" "$seeds/$t" >"$run_log" 2>&1
    rc=$?
    cat "$run_log" >>"$log"
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run_log" | tail -1)
    execs=$((execs + ${n:-0}))
    last=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$run_log" | tail -1)
    if [ -n "$last" ]; then
      cov=$(echo "$last" | awk '{print $2}')
      ft=$(echo "$last" | awk '{print $4}')
    fi
    # A clean end is the time running out; anything else saved an input.
    [ $rc -eq 0 ] && break
  done
  elapsed=$(($(date +%s) - start))
  [ $elapsed -lt 1 ] && elapsed=1
  found=$(($(ls "$artifacts" | wc -l) - before))
  printf '%-22s %5d %12d %9d %7s %8s %8d\n' "$t" $runs $execs $((execs / elapsed)) "$cov" "$ft" $found
}

# FUZZ_JOBS targets run at once (default 1); rows are printed as they end.
jobs_max=${FUZZ_JOBS:-1}
printf '%-22s %5s %12s %9s %7s %8s %8s\n' target runs executions exec/s cov ft found
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n; done
  fuzz_one "$t" &
done
wait
echo "crash inputs: $out/artifacts/TARGET/, logs: $out/logs/"
