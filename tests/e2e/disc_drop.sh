#!/usr/bin/env bash
# A disc image dropped on the window, as a file manager drops it (XDND), with the other files
# of its rip: the turntable stops as after STOP, the new disc is in, and START plays it; a file
# that is no disc gives the error box naming it, and the disc in place plays on.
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
printf 'a ripper log\n' >"$E2E_DIR/second.log"
printf 'a picture\n' >"$E2E_DIR/cover.jpg"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/cd.raw" \
  "$build/tornello" "$demo/demo.cue" >"$E2E_DIR/out.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up"
xdotool windowfocus --sync "$win"
xprop -id "$win" XdndAware | grep -q '^XdndAware(ATOM) = ' || fail "the window takes no drops"
sleep 1
screenshot "$E2E_DIR/idle.png"

noise_off  # the disc's samples alone in the stream
click_frame 557 437 # START/STOP
sleep 8
screenshot "$E2E_DIR/first.png"
"$build/tests/xdnd_drop" "$win" "$E2E_DIR/second.log" "$E2E_DIR/second.cue" "$E2E_DIR/cover.jpg" ||
  fail "the drop was not taken"
sleep 1
screenshot "$E2E_DIR/dropped.png"
[ -s "$E2E_DIR/out.log" ] && grep -v CRITICAL "$E2E_DIR/out.log" | grep -q . &&
  fail "the drop reported: $(cat "$E2E_DIR/out.log")"

xdotool windowfocus --sync "$win"
click_frame 557 437 # START/STOP: the second disc
sleep 8
screenshot "$E2E_DIR/second.png"

"$build/tests/xdnd_drop" "$win" "$E2E_DIR/bad.cue" || fail "the second drop was not taken"
for i in $(seq 50); do
  [ "$(xwininfo -root -tree | grep -cF '"Ovirel! Tornello"')" -ge 2 ] && break
  sleep 0.1
done
box=$(xwininfo -root -tree | grep -F '"Ovirel! Tornello"' | awk '{print $1}' | grep -vx "$win" | head -1)
[ -n "$box" ] || fail "no error box after a drop of what is no disc"
grep -qF "$E2E_DIR/bad.cue" "$E2E_DIR/out.log" || fail "the error does not name the file: $(cat "$E2E_DIR/out.log")"
xdotool windowfocus --sync "$box" key Return
sleep 2
screenshot "$E2E_DIR/kept.png"

xdotool windowfocus --sync "$win" key Escape
wait_exit "$pid" 3 || fail "still running after Esc"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
python3 "$(dirname "$0")/lib/check_disc_drop.py" "$E2E_DIR" "$source/assets" "$demo" "$(index 3)" ||
  fail "see above"
echo "disc_drop: a dropped disc replaces the old one; a bad drop is reported and changes nothing"
