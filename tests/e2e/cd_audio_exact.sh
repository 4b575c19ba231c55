#!/usr/bin/env bash
# The disc's samples in the one audio stream, bit for bit: the needle-noise level turned down to
# 0 first, so that only the button clicks join the disc. Start, skip to track 2, stop, quit.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

disc=$build/demo/demo.bin
capture_audio "$E2E_DIR/stream.raw"
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" "$build/demo/demo.cue"
wait_screen idle 30 'drawn() and track(1)'
noise_off
click_frame 557 437  # START/STOP
wait_sound 40 "disc_heard('$disc', 1.5)"
click_frame 483 437  # next track
wait_screen track2 20 'track(2)'
wait_sound 20 "disc_heard('$disc', 1, offset=track_start('$build/demo/demo.cue', 2))"
click_frame 557 437  # START/STOP again
wait_sound 20 'silent_tail(1.5)'
quit_program

python3 "$E2E_LIB/check_cd_audio.py" "$CAPTURE_FILE" "$build/demo" || fail "see above"
echo "cd_audio_exact: the disc's samples reach the stream unchanged"
