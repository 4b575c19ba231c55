#!/usr/bin/env bash
# A session on the emulated CD drive, found as the default drive: play a disc with an
# unreadable stretch, through a few seconds of a drive reading slower than real time, open the
# tray mid-play, close it on another disc that spins up first, pull the drive out, quit with
# Esc. The screen and the CD output (SDL's disk driver, through the capture pipe) are checked
# after.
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
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" LD_PRELOAD="$DRIVE_PRELOAD"
wait_screen idle 30 'disc_shown()'

noise_off  # the disc's samples alone in the stream
click_frame 557 437  # START/STOP
a=$E2E_DIR/a/disc.bin
wait_sound 40 "disc_heard('$a', 2)"
wait_screen playing 10 'disc_shown()'

# From about disc second 2 the drive reads at a sixth of real time; the screen is looked at
# every 0.4 s of it.
drive_set read_us 80000
for i in 0 1 2 3 4 5; do
  screenshot "$E2E_DIR/slow$i.png"
  sleep 0.4
done
drive_set read_us
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The processor time of 2 s of playing, to compare with 2 s after the drive vanished.
before=$(cpu_ticks "$PID")
sleep 2
playing_ticks=$(($(cpu_ticks "$PID") - before))

# Past the unreadable stretch, the tray opens.
wait_sound 60 "disc_heard('$a', 1, offset=1725 * 2352)"
drive_set tray open
wait_screen open 10 'no_disc_shown()'

drive_set ready no
drive_set disc "$E2E_DIR/b/disc.cue"
drive_set tray closed
wait_screen spinning 10 'lamp("Disk") and record() > 0.9'
drive_set ready
wait_screen disc_b 10 'disc_shown()'

# The turntable still runs: disc B plays by itself. Then the drive is pulled out.
wait_sound 30 "disc_heard('$E2E_DIR/b/disc.bin', 2)"
drive_set vanished yes
wait_screen vanished 10 'no_disc_shown()'
before=$(cpu_ticks "$PID")
sleep 2
vanished_ticks=$(($(cpu_ticks "$PID") - before))
wait_sound 20 'silent_tail(1.5)'

quit_program Escape 5
cp "$DRIVE_LOG" "$build/e2e_drive_session.log"

python3 "$(dirname "$0")/lib/check_drive_session.py" "$E2E_DIR" "$(realpath "$2")/assets" \
  "$DRIVE_LOG" "$PID" "$playing_ticks" "$vanished_ticks" || fail "see above"
echo "drive_session: the drive's disc, tray, faults and disappearance as a user meets them"
