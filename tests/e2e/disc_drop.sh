#!/usr/bin/env bash
# A disc image dropped on the window, as a file manager drops it (XDND): the turntable stops
# as after STOP, the new disc is in, and START plays it; a file that is no disc gives the error
# box naming it, and the disc in place plays on.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
source=$(realpath "$2")
start_x

# The second disc: the demo disc's last two tracks, under titles of their own.
demo="$build/demo"
index() { grep 'INDEX 01' "$demo/demo.cue" | sed -n "${1}p" | awk '{print $3}'; }
cat >"$E2E_DIR/second.cue" <<CUE
TITLE "The Second Disc"
FILE "$demo/demo.bin" BINARY
  TRACK 01 AUDIO
    INDEX 01 $(index 3)
  TRACK 02 AUDIO
    INDEX 01 $(index 4)
CUE
printf 'no cue sheet at all\n' >"$E2E_DIR/bad.cue"

capture_audio "$E2E_DIR/cd.raw"
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" "$demo/demo.cue"
xprop -id "$WIN" XdndAware | grep -q '^XdndAware(ATOM) = ' || fail "the window takes no drops"
wait_screen idle 30 'drawn() and track(1)'

noise_off  # the disc's samples alone in the stream
click_frame 557 437 # START/STOP
wait_sound 40 "disc_heard('$demo/demo.bin', 1)"
wait_screen first 10 'arm_moved("idle") > 300'
"$build/tests/xdnd_drop" "$WIN" "$E2E_DIR/second.cue" || fail "the drop was not taken"
wait_screen dropped 10 'arm_moved("idle") < 40 and track(1) and lamp("Disk")'
[ -s "$E2E_DIR/out.log" ] && grep -v CRITICAL "$E2E_DIR/out.log" | grep -q . &&
  fail "the drop reported: $(cat "$E2E_DIR/out.log")"

xdotool windowfocus --sync "$WIN"
click_frame 557 437 # START/STOP: the second disc
third="track_start('$demo/demo.cue', 3)"
wait_sound 40 "disc_heard('$demo/demo.bin', 1, offset=$third)"
wait_screen second 10 'track(1) and arm_moved("idle") > 300'

"$build/tests/xdnd_drop" "$WIN" "$E2E_DIR/bad.cue" || fail "the second drop was not taken"
boxes() { [ "$(xwininfo -root -tree | grep -cF '"Ovirel! Tornello"')" -ge 2 ]; }
wait_until 5 "an error box after a drop of what is no disc" boxes
box=$(xwininfo -root -tree | grep -F '"Ovirel! Tornello"' | awk '{print $1}' | grep -vx "$WIN" | head -1)
[ -n "$box" ] || fail "no error box after a drop of what is no disc"
grep -qF "$E2E_DIR/bad.cue" "$E2E_DIR/out.log" || fail "the error does not name the file: $(cat "$E2E_DIR/out.log")"
xdotool windowfocus --sync "$box" key Return
box_gone() { ! xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; }
wait_until 5 "the error box closing on Return" box_gone
wait_sound 20 "disc_heard('$demo/demo.bin', 3.1, offset=$third)"
wait_screen kept 10 'arm_moved("idle") > 300 and lamp("Disk")'

quit_program
python3 "$(dirname "$0")/lib/check_disc_drop.py" "$E2E_DIR" "$source/assets" "$demo" "$(index 3)" ||
  fail "see above"
echo "disc_drop: a dropped disc replaces the old one; a bad drop is reported and changes nothing"
