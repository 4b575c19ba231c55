#!/usr/bin/env bash
# Whole-process figures for the program under Xvfb: processor share of one core and peak
# memory, from /usr/bin/time -v.
#   tools/measure_session.sh BUILD_DIR SECONDS idle      the turntable at rest
#   tools/measure_session.sh BUILD_DIR SECONDS playing   the turntable running, the disc playing,
#                                                        beside mpv playing the same image
# The CD audio goes to SDL's disk driver (into /dev/null) and the effects through OpenAL's
# null output, so both are mixed as on a machine with a sound card.
set -euo pipefail
build=$(realpath "${1:?build folder}")
seconds=${2:-20}
mode=${3:-idle}
. "$(dirname "$0")/../tests/e2e/lib/xsession.sh"
start_x
image="$build/demo/demo.cue"

figures() {
  local log=$1 name=$2
  local user sys wall rss
  user=$(awk -F': ' '/User time/ {print $2}' "$log")
  sys=$(awk -F': ' '/System time/ {print $2}' "$log")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log" |
    awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
  awk -v n="$name" -v u="$user" -v s="$sys" -v w="$wall" -v r="$rss" 'BEGIN {
    printf "%-10s cpu %.2f s in %.1f s = %.2f %% of one core, peak memory %.1f MB\n",
      n, u + s, w, 100 * (u + s) / w, r / 1024 }'
}

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null ALSOFT_DRIVERS=null \
  /usr/bin/time -v -o "$E2E_DIR/tornello.time" "$build/tornello" "$image" >/dev/null 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=$(wait_window "Ovirel! Tornello" 10) || fail "no window came up"
xdotool windowfocus --sync "$win"
sleep 1
[ "$mode" = playing ] && click_frame 557 437
sleep "$seconds"
screenshot "$E2E_DIR/last.png"
cp "$E2E_DIR/last.png" "$build/measure_last_frame.png"
xdotool key Escape
wait_exit "$pid" 5 || fail "did not end"
figures "$E2E_DIR/tornello.time" tornello

if [ "$mode" = playing ]; then
  if ! command -v mpv >/dev/null; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y mpv >/dev/null ||
      fail "cannot install mpv"
  fi
  /usr/bin/time -v -o "$E2E_DIR/mpv.time" timeout -s INT "$seconds" \
    mpv --no-config --ao=null --vo=null --cdrom-device="$image" cdda:// >/dev/null 2>&1 || true
  figures "$E2E_DIR/mpv.time" mpv
fi
