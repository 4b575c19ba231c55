#!/usr/bin/env bash
# Fuzzes the disc image path (cue sheets with their BIN/WAVE/FLAC files, cdrdao TOC files,
# NRG images) with libFuzzer for a bounded time, and reports the runs made.
#
#   tools/fuzz_disc_image.sh [SECONDS]     default 300
#
# Builds the fuzz target with clang in build-fuzz/ (AddressSanitizer, UndefinedBehavior-
# Sanitizer, LeakSanitizer), seeds a corpus in build-fuzz/fuzz-corpus/ the first time, and
# stops at the first crash, hang (10 s for one input) or leak, leaving the input that caused
# it in build-fuzz/fuzz-findings/. Exit status 0 when nothing was found.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORNELLO_FUZZ=ON -DTORNELLO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target disc_image_fuzz >/dev/null

corpus=$build/fuzz-corpus
findings=$build/fuzz-findings
mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
  frames() { head -c $((2352 * $1)) /dev/zero | tr '\0' "$2"; }
  # Byte 0 picks the kind: 0 cue sheet, 1 cdrdao TOC, 2 NRG image.
  { printf '\000FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n'
    printf '  TRACK 02 AUDIO\n    INDEX 00 00:00:20\n    INDEX 01 00:00:30\n\000'
    frames 60 A; } >"$corpus/cue-bin"
  { printf '\000FILE "disc.bin" MOTOROLA\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
    printf '  TRACK 02 AUDIO\n    PREGAP 00:00:10\n    INDEX 01 00:00:20\n\000'
    frames 40 B; } >"$corpus/cue-data-track"
  { printf '\000FILE "disc.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n\000'
    printf 'RIFF\044\011\000\000WAVEfmt \020\000\000\000\001\000\002\000'
    printf '\104\254\000\000\020\261\002\000\004\000\020\000data\000\011\000\000'
    frames 1 C; } >"$corpus/cue-wave"
  { printf '\001CD_DA\nTRACK AUDIO\nFILE "disc.bin" 0 00:00:30\n'
    printf 'TRACK AUDIO\nFILE "disc.bin" 00:00:30 00:00:30\nSTART 00:00:05\n\000'
    frames 60 D; } >"$corpus/toc"
  { printf '\002'
    frames 4 E
    printf 'ETN2\000\000\000\040'
    printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\044\300'
    printf '\000\000\000\007\000\000\000\000\000\000\000\000\000\000\000\000'
    printf 'END!\000\000\000\000NER5\000\000\000\000\000\000\044\300'; } >"$corpus/nrg"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp
log=$build/fuzz-last.log
# libcue reports every character it cannot scan on stderr: kept out of the log.
set +e
"$build/tests/fuzz/disc_image_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/disc_image.dict -artifact_prefix="$findings/" -print_final_stats=1 \
  "$corpus" </dev/null 2>&1 | grep -av -e '^bad character' -e '^[0-9]*: syntax error' >"$log"
status=${PIPESTATUS[0]}
set -e
grep -aE '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "fuzzing found a fault (exit $status); see $log and $findings/" >&2
fi
exit "$status"
