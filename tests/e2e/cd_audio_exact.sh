#!/usr/bin/env bash
# The disc's samples in the one audio stream, bit for bit: the needle-noise level turned down to
# 0 first, so that only the button clicks join the disc. Start, skip to track 2, stop, quit.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/stream.raw" \
  "$build/tornello" "$build/demo/demo.cue" >"$E2E_DIR/out.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up"
xdotool windowfocus --sync "$win"
sleep 1
noise_off
click_frame 557 437  # START/STOP
sleep 9
click_frame 483 437  # next track
sleep 2
click_frame 557 437  # START/STOP again
sleep 1.5
xdotool key Escape
wait_exit "$pid" 3 || fail "still running after Esc"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"

python3 "$(dirname "$0")/lib/check_cd_audio.py" "$E2E_DIR/stream.raw" "$build/demo" ||
  fail "see above"
echo "cd_audio_exact: the disc's samples reach the stream unchanged"
