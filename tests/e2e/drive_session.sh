#!/usr/bin/env bash
# A session on the emulated CD drive, found as the default drive: play a disc with an
# unreadable stretch, through a few seconds of a drive reading slower than real time, open the
# tray mid-play, close it on another disc that spins up first, pull the drive out, quit with
# Esc. The screen and the CD output (SDL's disk driver) are checked after.
. "$(dirname "$0")/lib/xsession.sh"
. "$(dirname "$0")/lib/emulated_drive.sh"
build=$(realpath "$1")
mkdir -p "$E2E_DIR/a" "$E2E_DIR/b"
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/a" 1 30 10
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/b" 2 8 8 8
start_x

# Disc seconds 22 to 23 of disc A cannot be read: beyond what is read ahead during the slow
# spell, so that the spell falls on reads.
drive_set disc "$E2E_DIR/a/disc.cue"
drive_set unreadable 1650 1725
capture_audio "$E2E_DIR/cd.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" LD_PRELOAD="$DRIVE_PRELOAD" \
  "$build/tornello" >"$E2E_DIR/out.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up: $(cat "$E2E_DIR/out.log")"
xdotool windowfocus --sync "$win"
sleep 1
screenshot "$E2E_DIR/idle.png"

noise_off  # the disc's samples alone in the stream
click_frame 557 437  # START/STOP
sleep 8
screenshot "$E2E_DIR/playing.png"

# Disc seconds 1.7 to 5.7: the drive reads at a sixth of real time.
sleep 2
drive_set read_us 80000
for i in 0 1 2 3 4 5; do
  screenshot "$E2E_DIR/slow$i.png"
  sleep 0.4
done
drive_set read_us
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(cpu_ticks "$pid")
sleep 2
playing_ticks=$(($(cpu_ticks "$pid") - before))

# Past the unreadable stretch, the tray opens.
sleep 16
drive_set tray open
sleep 1.5
screenshot "$E2E_DIR/open.png"

drive_set ready no
drive_set disc "$E2E_DIR/b/disc.cue"
drive_set tray closed
sleep 1.5
screenshot "$E2E_DIR/spinning.png"
drive_set ready
sleep 2
screenshot "$E2E_DIR/disc_b.png"

# The turntable still runs: disc B plays by itself. Then the drive is pulled out.
sleep 4
drive_set vanished yes
sleep 1.5
screenshot "$E2E_DIR/vanished.png"
before=$(cpu_ticks "$pid")
sleep 2
vanished_ticks=$(($(cpu_ticks "$pid") - before))

xdotool key Escape
wait_exit "$pid" 5 || fail "still running after Esc"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
end_capture
cp "$DRIVE_LOG" "$build/e2e_drive_session.log"

python3 "$(dirname "$0")/lib/check_drive_session.py" "$E2E_DIR" "$(realpath "$2")/assets" \
  "$DRIVE_LOG" "$pid" "$playing_ticks" "$vanished_ticks" || fail "see above"
echo "drive_session: the drive's disc, tray, faults and disappearance as a user meets them"
