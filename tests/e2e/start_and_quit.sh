#!/usr/bin/env bash
# The real program in an X server: the turntable comes up on a disc image, other keys do
# nothing, Esc and Shift+Esc end it at once with exit code 0.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

image="$build/demo/demo.cue"
# run_once KEYS...: starts the program, checks the frame, sends the keys, which must end it
# within a second with exit code 0.
run_once() {
  start_program "$image"
  # The panel's orange field and the text line's white.
  wait_screen frame 30 'drawn()'
  local white
  white=$(convert "$E2E_DIR/frame.png" -crop 200x14+18+462 +repage -fill black +opaque white -format "%[fx:int(mean*w*h)]" info:)
  [ "$white" -gt 50 ] || fail "no version line ($white white pixels)"

  xdotool key a space F1 Return
  # A press of DISPLAY after the keys: once its lamp shows, the keys before it were handled.
  click_frame 40 45
  wait_screen remain 10 'lamp("Remain")'
  kill -0 "$PID" 2>/dev/null || fail "another key ended the program"
  quit_program "$@" 1
}

run_once Escape
cp "$E2E_DIR/frame.png" "$build/e2e_idle_frame.png"
run_once shift+Escape
echo "start_and_quit: window up, keys ignored, Esc and Shift+Esc end it with 0"
