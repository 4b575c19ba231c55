#!/usr/bin/env bash
# A user's session on the demo disc: start the turntable, hear the click, the stylus and the
# needle noise, then the disc; skip to track 2, switch the time mode, stop, read the disc's
# times at rest, quit. The one audio stream, effects and CD mixed, goes to SDL's disk driver and
# is checked after (the disc's samples alone, bit for bit, in cd_audio_exact.sh).
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
source=$(realpath "$2")
start_x

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/stream.raw" \
  "$build/tornello" "$build/demo/demo.cue" >"$E2E_DIR/out.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up"
xdotool windowfocus --sync "$win"
sleep 1
screenshot "$E2E_DIR/idle.png"

click_frame 557 437  # START/STOP
sleep 8
screenshot "$E2E_DIR/playing.png"
click_frame 483 437  # next track
sleep 2
screenshot "$E2E_DIR/track2.png"
click_frame 40 45  # DISPLAY: remaining in track
sleep 1
screenshot "$E2E_DIR/remain.png"
click_frame 557 437  # START/STOP again
sleep 1.5
screenshot "$E2E_DIR/stopped.png"
click_frame 40 45  # DISPLAY: elapsed on disc, at rest after the stop
sleep 1
screenshot "$E2E_DIR/disc_elapsed.png"
click_frame 40 45  # DISPLAY: remaining on disc
sleep 1
screenshot "$E2E_DIR/disc_remain.png"
xdotool key Escape
wait_exit "$pid" 3 || fail "still running after Esc"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
cp "$E2E_DIR/playing.png" "$build/e2e_playing_frame.png"

python3 "$(dirname "$0")/lib/check_play_through.py" "$E2E_DIR" "$source/assets" "$build/demo" ||
  fail "see above"
echo "play_through: turntable, panel, effects and CD audio as a user meets them"
