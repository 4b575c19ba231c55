#!/usr/bin/env bash
# Whole-process processor time of playing a disc image for a while: the CD component (through
# build/tools/cd_play/cd_play, which plays it and asks for mode and position ten times a
# second as the idle turntable does) against Debian's mpv playing the same image with
#   mpv --no-config --ao=null --vo=null --cdrom-device=IMAGE cdda://
# Prints both figures (user + system seconds, from /usr/bin/time) and their ratio.
#
#   tools/bench_cd_cpu.sh [IMAGE] [SECONDS]
#
# IMAGE defaults to the demo disc, build/demo/demo.cue, or, if that has not been built, to a
# disc that sox synthesises into build/bench-disc/. SECONDS defaults to 60. Installs mpv and
# GNU time with apt when they are missing (mpv is needed for nothing else). The CD component's
# sound goes to SDL's disk driver writing to /dev/null, which drains at a real device's pace,
# as mpv's null output does; set SDL_AUDIODRIVER to measure a real device instead.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${2:-60}

install() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$@"
}
command -v mpv >/dev/null || install mpv
[ -x /usr/bin/time ] || install time

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target cd_play demo_disc >/dev/null

image=${1:-build/demo/demo.cue}
if [ ! -f "$image" ]; then
  command -v sox >/dev/null || install sox
  image=build/bench-disc/disc.cue
  mkdir -p build/bench-disc
  sox -q -n -r 44100 -c 2 -b 16 -e signed-integer -L -t raw build/bench-disc/disc.bin \
    synth $((seconds + 10)) sine 220:880 sine 330:660
  printf 'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$image"
fi
image=$(realpath "$image")

# Prints the user + system seconds of the command after --.
cpu() {
  local out
  out=$(mktemp)
  /usr/bin/time -f '%U %S' -o "$out" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%.2f", $1 + $2 }' "$out"
  rm -f "$out"
}

echo "image: $image, $seconds s of playback each"
ours=$(SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk} SDL_DISKAUDIOFILE=/dev/null \
  cpu build/tools/cd_play/cd_play "$image" "$seconds")
theirs=$(cpu mpv --no-config --ao=null --vo=null --cdrom-device="$image" --length="$seconds" \
  cdda://)
echo "CD component (cd_play): ${ours} s of processor time"
echo "mpv cdda://:            ${theirs} s of processor time"
awk -v a="$ours" -v b="$theirs" \
  'BEGIN { if (b > 0) printf "ratio: %.3f (CD component / mpv)\n", a / b; else print "ratio: mpv used no measurable time" }'
