#!/usr/bin/env bash
# --window beside other windows: while another window has the focus the turntable turns on and
# the needle noise plays on; minimised, both stop; restored, both go on.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

# A silent disc, so that the one audio stream carries the effects alone while the disc plays.
head -c $((44100 * 4 * 60)) /dev/zero >"$E2E_DIR/silence.bin"
printf 'FILE "silence.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$E2E_DIR/silence.cue"
capture_audio "$E2E_DIR/stream.raw"
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" --window "$E2E_DIR/silence.cue"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
k=$((WIDTH / 640))
window="${WIDTH}x$HEIGHT+$X+$Y"
# The record's label, where it turns.
label_changed() {
  convert "$1" -crop 130x130+210+163 +repage "$E2E_DIR/a.png"
  convert "$2" -crop 130x130+210+163 +repage "$E2E_DIR/b.png"
  local n
  n=$(compare -metric AE "$E2E_DIR/a.png" "$E2E_DIR/b.png" null: 2>&1 || true)
  [ "${n%%.*}" -gt 200 ]
}
now() { date +%s.%N; }
# label_turns NAME: whether the label is seen to move within 10 s. A turn takes 1.8 s, so two
# screenshots a whole turn apart (as slow ones under load may be) look alike: after a first one,
# more are taken until one differs.
label_turns() {
  wait_screen "${1}1" 10 'drawn()' "$window"
  turned() {
    wait_screen "${1}2" 10 'drawn()' "$window"
    label_changed "$E2E_DIR/${1}1.png" "$E2E_DIR/${1}2.png"
  }
  wait_until 10 "the label turning ($1)" turned "$1"
}

t0=$(now)
xdotool mousemove $((X + 557 * k + k / 2)) $((Y + 437 * k + k / 2)) click 1
# The needle noise, from about 4.8 s after the click, heard for a second.
wait_sound 40 'after_first_sound(5) and loud_tail(1, 0.002)'

# Another window takes the focus.
xmessage -geometry 200x100+0+0 "another window" &
other=$!
E2E_PIDS+=("$other")
owin=$(wait_window xmessage 5) || fail "the other window did not come up"
xdotool windowfocus --sync "$owin"
t_other=$(now)
label_turns other || fail "the turntable stopped turning when another window took the focus"

# Minimised, as a window manager does it: the state hidden, the window unmapped; silent for
# a second and a half.
xprop -id "$WIN" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
xdotool windowunmap "$WIN"
t_min=$(now)
wait_sound 20 'quiet_tail(1.5, 0.001)'
t_restore=$(now)
xprop -id "$WIN" -remove _NET_WM_STATE
xdotool windowmap --sync "$WIN"
label_turns restored || fail "the turntable did not turn again after the window came back"
wait_sound 20 'loud_tail(1, 0.002)'
t_end=$(now)

quit_program

python3 "$(dirname "$0")/lib/check_window_focus.py" "$E2E_DIR/stream.raw" "$t0" "$t_other" \
  "$t_min" "$t_restore" "$t_end" || fail "see above"
echo "window_focus: turns and hisses beside another window, stops when minimised, goes on after"
