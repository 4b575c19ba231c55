#!/usr/bin/env bash
# --window on a 1920 x 1080 screen: a normal window of twice the frame's size, whose clicks
# land where the buttons are drawn.
SCREEN_W=1920 SCREEN_H=1080
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

start_program --window "$build/demo/demo.cue"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "a ${WIDTH}x$HEIGHT window, not 1280x960"

wait_screen before 30 'drawn() and track(1)' "1280x960+$X+$Y"
# START/STOP at frame (557, 437), in the middle of its doubled pixel.
xdotool mousemove $((X + 557 * 2 + 1)) $((Y + 437 * 2 + 1)) click 1
wait_screen after 10 'arm_moved("before") > 300' "1280x960+$X+$Y"
for f in before after; do convert "$E2E_DIR/$f.png" -crop 16x230+490+150 +repage "$E2E_DIR/$f-arm.png"; done
changed=$(compare -metric AE "$E2E_DIR/before-arm.png" "$E2E_DIR/after-arm.png" null: 2>&1 || true)
[ "${changed%%.*}" -gt 100 ] || fail "the arm did not swing in after the click ($changed pixels changed)"

quit_program
echo "windowed: a 1280x960 window, and the start button where it is drawn"
