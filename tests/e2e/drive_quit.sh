#!/usr/bin/env bash
# Ending the program while the emulated drive takes 5 s a sector and the drive's thread is in
# a read: Esc, the close box, the desktop's Quit and SIGTERM (to the process, and to the thread
# in the read, which then catches it) each end it within a second, and the next start finds the
# drive free.
. "$(dirname "$0")/lib/own_bus.sh"
. "$(dirname "$0")/lib/xsession.sh"
. "$(dirname "$0")/lib/emulated_drive.sh"
build=$(realpath "$1")
mkdir -p "$E2E_DIR/a"
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/a" 1 30 10
start_x
drive_set disc "$E2E_DIR/a/disc.cue"

# reads: how many reads the drive has been asked for so far.
reads() { grep -cE 'READ CD|CDROMREADAUDIO' "$DRIVE_LOG" 2>/dev/null || true; }

# reader: the id of the thread in the drive's last read.
reader() { grep -E 'READ CD|CDROMREADAUDIO' "$DRIVE_LOG" | tail -1 | sed 's/^tid=\([0-9]*\).*/\1/'; }

# since T: seconds from T (date +%s.%N) to now.
since() { awk -v from="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.2f", now - from }'; }

# start: the program up on the drive with its window focused (PID and WIN).
start() {
  start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/cd.raw" LD_PRELOAD="$DRIVE_PRELOAD"
  # A click before the first frame with the disc is drawn is lost.
  wait_screen started 30 'disc_shown()'
}

# quit_slow WAY: plays, slows the drive to 5 s a sector once it reads, waits until a read has
# begun since, ends the program WAY and checks that it was gone within a second.
quit_slow() {
  start
  click_frame 557 437  # START/STOP
  local i before
  for i in $(seq 200); do [ "$(reads)" -gt 0 ] && break; sleep 0.1; done
  [ "$(reads)" -gt 0 ] || fail "$1: the drive was never read"
  drive_set read_us 5000000
  before=$(reads)
  for i in $(seq 300); do [ "$(reads)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(reads)" -gt "$before" ] || fail "$1: no read began on the slow drive"
  local started
  started=$(date +%s.%N)
  case $1 in
    Esc) xdotool key Escape ;;
    close) click_frame 631 8 ;;
    Quit) dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.tornello \
      /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit ;;
    SIGTERM) kill -TERM "$PID" ;;
    # Linux hands a signal sent to a thread's id to that thread first.
    SIGTERM-reader) kill -TERM "$(reader)" ;;
  esac
  wait_exit "$PID" 1 || {
    wait_exit "$PID" 20 || EXIT_CODE="none yet"
    fail "$1: still running a second later, the drive in a read; exit code $EXIT_CODE after $(since "$started") s"
  }
  local took
  took=$(since "$started")
  [ "$EXIT_CODE" = 0 ] || fail "$1: exit code $EXIT_CODE"
  echo "$1 during a 5 s read: gone after ${took} s"
  drive_set read_us
  # Started again at once, it finds the drive free and stands on the disc.
  start
  screenshot "$E2E_DIR/again.png"
  grep -q 'in use' "$E2E_DIR/out.log" && fail "$1: the drive was still held: $(cat "$E2E_DIR/out.log")"
  kill -0 "$PID" 2>/dev/null || fail "$1: the next start ended: $(cat "$E2E_DIR/out.log")"
  xdotool key Escape
  wait_exit "$PID" 5 || fail "$1: the next start did not end on Esc"
}

for way in ${WAYS:-Esc close Quit SIGTERM SIGTERM-reader}; do quit_slow "$way"; done
cp "$E2E_DIR/again.png" "$build/e2e_drive_quit_again.png"
echo "drive_quit: Esc, the close box, Quit and SIGTERM (to any thread) end the program within a second on a stuck drive"
