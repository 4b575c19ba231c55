#!/usr/bin/env bash
# A user's session on the demo disc: start the turntable, hear the click, the stylus and the
# needle noise, then the disc; skip to track 2, switch the time mode, stop, read the disc's
# times at rest, quit. The one audio stream, effects and CD mixed, goes to SDL's disk driver
# through the capture pipe and is checked after (the disc's samples alone, bit for bit, in
# cd_audio_exact.sh).
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
source=$(realpath "$2")
start_x

capture_audio "$E2E_DIR/stream.raw"
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" "$build/demo/demo.cue"
wait_screen idle 30 'drawn() and track(1)'

# The times of the frames shown from here on, and of the press: the checker bounds the effects'
# times by the ticks the program was given. The pointer stays still until the disc plays: moving
# over the window it would change its contents too.
"$build/tests/frame_times" "$WIN" 60 >"$E2E_DIR/frames.txt" &
E2E_PIDS+=($!)
wait_until 5 "frame_times listening" grep -q ready "$E2E_DIR/frames.txt"
click_frame 557 437  # START/STOP
# The click, the stylus, the noise and the disc's first second and a half.
wait_sound 40 'after_first_sound(8)'
wait_screen playing 10 'lamp("Disk") and track(1) and arm_moved("idle") > 300'
click_frame 483 437  # next track
wait_screen track2 10 'track(2)'
click_frame 40 45  # DISPLAY: remaining in track
wait_screen remain 10 'lamp("Remain")'
click_frame 557 437  # START/STOP again
stopped_at=$(stat -c %s "$CAPTURE_FILE")
wait_screen stopped 10 'arm_moved("idle") < 40'
click_frame 40 45  # DISPLAY: elapsed on disc, at rest after the stop
wait_screen disc_elapsed 10 'lamp("Total") and not lamp("Remain")'
click_frame 40 45  # DISPLAY: remaining on disc
wait_screen disc_remain 10 'lamp("Total") and lamp("Remain")'
# The last 3 s checked are all after the stop.
wait_sound 20 "seconds >= $stopped_at / 176400 + 3.5"
quit_program
cp "$E2E_DIR/playing.png" "$build/e2e_playing_frame.png"

python3 "$(dirname "$0")/lib/check_play_through.py" "$E2E_DIR" "$source/assets" "$build/demo" ||
  fail "see above"
echo "play_through: turntable, panel, effects and CD audio as a user meets them"
