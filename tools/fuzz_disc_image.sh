#!/usr/bin/env bash
# Fuzzes the disc image path (cue sheets with their BIN/WAVE/FLAC files, cdrdao TOC files,
# NRG images) with libFuzzer for a bounded time, and reports the runs made.
#
#   tools/fuzz_disc_image.sh [SECONDS]     default 300; JOBS=N builds with N jobs
#
# Builds the fuzz target with clang in build-fuzz/ (AddressSanitizer, UndefinedBehavior-
# Sanitizer, LeakSanitizer), seeds a corpus in build-fuzz/fuzz-corpus/ (adding seeds it lacks), and
# stops at the first crash, hang (10 s for one input) or leak, leaving the input that caused
# it in build-fuzz/fuzz-findings/. Exit status 0 when nothing was found.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORNELLO_FUZZ=ON -DTORNELLO_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target disc_image_fuzz >/dev/null

corpus=$build/fuzz-corpus
findings=$build/fuzz-findings
mkdir -p "$corpus" "$findings"
frames() { head -c $((2352 * $1)) /dev/zero | tr '\0' "$2"; }
wave() {
  printf 'RIFF\044\011\000\000WAVEfmt \020\000\000\000\001\000\002\000'
  printf '\104\254\000\000\020\261\002\000\004\000\020\000data\000\011\000\000'
  frames 1 "$1"
}
# Seeds missing from the corpus are added, so that new ones join a corpus grown before.
# The writer is read to its end either way, lest it die of a broken pipe.
seed() { if [ -e "$corpus/$1" ]; then cat >/dev/null; else cat >"$corpus/$1"; fi; }
# Byte 0 picks the kind: 0 cue sheet, 1 cdrdao TOC, 2 NRG image.
{ printf '\000FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n'
  printf '  TRACK 02 AUDIO\n    INDEX 00 00:00:20\n    INDEX 01 00:00:30\n\000'
  frames 60 A; } | seed cue-bin
{ printf '\000FILE "disc.bin" MOTOROLA\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
  printf '  TRACK 02 AUDIO\n    PREGAP 00:00:10\n    INDEX 01 00:00:20\n\000'
  frames 40 B; } | seed cue-data-track
{ printf '\000FILE "disc.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n\000'
  wave C; } | seed cue-wave
{ printf '\000FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n'
  printf '  TRACK 02 AUDIO\n    INDEX 00 00:00:20\nFILE "disc.wav" WAVE\n    INDEX 01 00:00:00\000'
  wave F; } | seed cue-gap-before-file
# Ogg files named by cue sheets: Vorbis made by sox, whole and cut short inside its headers
# (libvorbis leaks there: tests/fuzz/lsan.supp), and Opus (tests/fuzz/seeds/tone.opus, 0.1 s
# written by libsndfile), which is resampled.
vorbis=$(mktemp --suffix=.ogg)
sox -n -r 44100 -c 2 "$vorbis" synth 0.1 sine 440
sheet='FILE "disc.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n'
{ printf "\\000$sheet\\000"; cat "$vorbis"; } | seed cue-ogg
{ printf "\\000$sheet\\000"; head -c 1000 "$vorbis"; } | seed cue-ogg-cut
{ printf "\\000$sheet\\000"; cat tests/fuzz/seeds/tone.opus; } | seed cue-opus
rm -f "$vorbis"
{ printf '\001CD_DA\nTRACK AUDIO\nFILE "disc.bin" 0 00:00:30\n'
  printf 'TRACK AUDIO\nFILE "disc.bin" 00:00:30 00:00:30\nSTART 00:00:05\n\000'
  frames 60 D; } | seed toc
{ printf '\001CD_DA\nCD_TEXT {\n LANGUAGE_MAP { 0 : EN 1 : 7 }\n'
  printf ' LANGUAGE 0 { TITLE "Caf\\351 \\"x\\"" PERFORMER "P" SIZE_INFO { 0, 1, 2 } }\n}\n'
  printf '// Track 1\nTRACK AUDIO\nNO COPY\nCD_TEXT { LANGUAGE 0 { TITLE "One" } }\n'
  printf 'SILENCE 00:00:02\nFILE "disc.wav" 0 100\nSTART 00:00:02\n'
  printf 'TRACK AUDIO\nPREGAP 0:0:3\nFILE "disc.wav" 100\nINDEX 00:00:01\n\000'
  wave G; } | seed toc-cd-text
{ printf '\001CD_ROM\nTRACK MODE1 RW_RAW\nDATAFILE "disc.bin" #16 4096\nZERO MODE1 00:00:02\n'
  printf 'TRACK AUDIO\nAUDIOFILE "disc.bin" SWAP #4 0 00:00:10\nSTART\n'
  printf 'FILE "disc.flac" 0 0\n\000'
  frames 20 H; } | seed toc-data-swap
{ printf '\002'
  frames 4 E
  printf 'ETN2\000\000\000\040'
  printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\044\300'
  printf '\000\000\000\007\000\000\000\000\000\000\000\000\000\000\000\000'
  printf 'END!\000\000\000\000NER5\000\000\000\000\000\000\044\300'; } | seed nrg

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp
log=$build/fuzz-last.log
set +e
"$build/tests/fuzz/disc_image_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/disc_image.dict -artifact_prefix="$findings/" -print_final_stats=1 \
  "$corpus" </dev/null >"$log" 2>&1
status=$?
set -e
grep -aE '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "fuzzing found a fault (exit $status); see $log and $findings/" >&2
fi
exit "$status"
