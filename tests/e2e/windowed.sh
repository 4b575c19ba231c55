#!/usr/bin/env bash
# --window on a 1920 x 1080 screen: a normal window of twice the frame's size, whose clicks
# land where the buttons are drawn.
SCREEN_W=1920 SCREEN_H=1080
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

"$build/tornello" --window "$build/demo/demo.cue" >"$E2E_DIR/out.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up"
xdotool windowfocus --sync "$win"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "a ${WIDTH}x$HEIGHT window, not 1280x960"
sleep 0.5

shot() {
  import -silent -window root "$E2E_DIR/screen.png"
  convert "$E2E_DIR/screen.png" -crop "1280x960+$X+$Y" +repage -sample 640x480 "$1"
}
shot "$E2E_DIR/before.png"
# START/STOP at frame (557, 437), in the middle of its doubled pixel.
xdotool mousemove $((X + 557 * 2 + 1)) $((Y + 437 * 2 + 1)) click 1
sleep 3
shot "$E2E_DIR/after.png"
for f in before after; do convert "$E2E_DIR/$f.png" -crop 16x230+490+150 +repage "$E2E_DIR/$f-arm.png"; done
changed=$(compare -metric AE "$E2E_DIR/before-arm.png" "$E2E_DIR/after-arm.png" null: 2>&1 || true)
[ "${changed%%.*}" -gt 100 ] || fail "the arm did not swing in after the click ($changed pixels changed)"

xdotool key Escape
wait_exit "$pid" 3 || fail "still running after Esc"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
echo "windowed: a 1280x960 window, and the start button where it is drawn"
