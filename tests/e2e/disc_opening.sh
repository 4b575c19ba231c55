#!/usr/bin/env bash
# A drive dropped on the window while the emulated drive reads slowly: the turntable keeps
# redrawing and the image in place plays on while the drive opens; then the drive's disc is in,
# stopped as after a drop, and START plays it from its start. Esc or SIGTERM while the drive
# still opens ends the program within a second.
. "$(dirname "$0")/lib/xsession.sh"
. "$(dirname "$0")/lib/emulated_drive.sh"
build=$(realpath "$1")
mkdir -p "$E2E_DIR/a" "$E2E_DIR/b"
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/a" 1 40
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/b" 2 10 10
a=$E2E_DIR/a/disc.bin
b=$E2E_DIR/b/disc.bin
start_x
drive_set disc "$E2E_DIR/b/disc.cue"

capture_audio "$E2E_DIR/cd.raw"
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" LD_PRELOAD="$DRIVE_PRELOAD" \
  "$E2E_DIR/a/disc.cue"
wait_screen idle 30 'drawn() and track(1)'
noise_off  # the disc's samples alone in the stream
click_frame 557 437  # START/STOP
wait_sound 40 "disc_heard('$a', 2)"
wait_screen playing 10 'arm_moved("idle") > 300'

# Each sector the drive reads takes 4 s, and opening it reads one.
drive_set read_us 4000000
reading() { grep -q 'mmc READ CD' "$DRIVE_LOG"; }
frame_geometry
python3 "$E2E_LIB/watch_panel.py" \
  "$((640 * FRAME_K))x$((480 * FRAME_K))+$FRAME_LEFT+$FRAME_TOP" "$E2E_DIR/watched" 60 \
  "$E2E_DIR/changes" &
watcher=$!
E2E_PIDS+=("$watcher")
: >"$DRIVE_LOG"
"$build/tests/xdnd_drop" "$WIN" /dev/sr0 || fail "the drop was not taken"
dropped=$(date +%s.%N)
wait_until 10 "the drive's first read while it opens" reading
# While the drive reads, the image plays on and the turntable turns.
wait_sound 10 "disc_heard('$a', 4)"
screenshot "$E2E_DIR/opening.png"
reading_still() { ! grep -q 'CDROM_SELECT_SPEED' "$DRIVE_LOG"; }
reading_still || fail "the drive opened before the turntable was looked at: the read was too short"
wait_screen dropped 20 'arm_moved("idle") < 40 and track(1) and lamp("Disk")'
swapped=$(date +%s.%N)
: >"$E2E_DIR/watched"
wait "$watcher"
longest=$(tail -1 "$E2E_DIR/changes")
echo "the drive opened in $(awk -v a="$dropped" -v b="$swapped" 'BEGIN { printf "%.2f", b - a }') s;" \
  "the longest the frame stood still meanwhile: $longest s"
awk -v t="$longest" 'BEGIN { exit !(t < 1.0) }' || fail "the frame stood still for $longest s"

drive_set read_us
xdotool windowfocus --sync "$WIN"
click_frame 557 437  # START/STOP: the drive's disc
wait_sound 40 "disc_heard('$b', 3)"
wait_screen second 10 'arm_moved("idle") > 300'
quit_program Escape 5

python3 - "$E2E_LIB" "$E2E_DIR" <<'PY' || fail "see above"
import sys
sys.path.insert(0, sys.argv[1])
from frames import SECOND, Checks, arm_moved, load_screenshot
run = sys.argv[2]
shot = {name: load_screenshot(f"{run}/{name}.png") for name in ("idle", "playing", "opening", "dropped")}
check = Checks()
check(arm_moved(shot["idle"], shot["opening"]) > 300 and shot["opening"].rgb != shot["playing"].rgb,
      "while the drive opens the arm stays on the record and the turntable turns")
check(arm_moved(shot["idle"], shot["dropped"]) < 40, "once it has opened the arm is back at rest")
cd = open(f"{run}/cd.raw", "rb").read()
a = open(f"{run}/a/disc.bin", "rb").read()
b = open(f"{run}/b/disc.bin", "rb").read()


def heard_whole(disc, start, seconds):
    """The capture holds `seconds` of the disc from `start` s on, every sample in order."""
    begin = int(start * SECOND) // 4 * 4
    at = cd.find(disc[begin:begin + 8192])
    size = int(seconds * SECOND) // 4 * 4
    return at >= 0 and cd[at:at + size] == disc[begin:begin + size]


check(heard_whole(a, 1, 4), "the image played on through the opening, every sample in order")
check(heard_whole(b, 0.5, 2.5), "then START played the drive's disc from its start")
check(cd.find(b[SECOND:SECOND + 8192]) > cd.find(a[3 * SECOND:3 * SECOND + 8192]) >= 0,
      "the drive's disc came after the image, not beside it")
check.exit()
PY

# Ended while a dropped drive is still in its slow read: gone within a second all the same.
since() { awk -v from="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.2f", now - from }'; }
for way in Esc SIGTERM; do
  start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/quit.raw" \
    LD_PRELOAD="$DRIVE_PRELOAD" "$E2E_DIR/a/disc.cue"
  wait_screen again 30 'drawn() and track(1)'
  drive_set read_us 4000000
  : >"$DRIVE_LOG"
  "$build/tests/xdnd_drop" "$WIN" /dev/sr0 || fail "$way: the drop was not taken"
  wait_until 10 "$way: the drive's first read" reading
  started=$(date +%s.%N)
  case $way in
    Esc) xdotool key Escape ;;
    SIGTERM) kill -TERM "$PID" ;;
  esac
  wait_exit "$PID" 1 || fail "$way: still running a second later, the drive still opening"
  [ "$EXIT_CODE" = 0 ] || fail "$way: exit code $EXIT_CODE"
  reading_still || fail "$way: the drive's read ended before the program did: nothing shown"
  echo "$way while the drive opens: gone after $(since "$started") s"
  drive_set read_us
done
cp "$E2E_DIR/opening.png" "$build/e2e_disc_opening.png"
echo "disc_opening: the turntable turns and the image plays on while a slow drive opens; then the drive's disc plays"
