#!/usr/bin/env bash
# The real program in an X server: the turntable comes up on a disc image, other keys do
# nothing, Esc and Shift+Esc end it at once with exit code 0.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

image="$build/demo/demo.cue"
# run_once KEYS...: starts the program, checks the frame, sends the keys; sets EXIT_CODE.
run_once() {
  "$build/tornello" "$image" >"$E2E_DIR/out.log" 2>&1 &
  local pid=$!
  E2E_PIDS+=("$pid")
  local win
  win=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up"
  xdotool windowfocus --sync "$win"
  sleep 1
  screenshot "$E2E_DIR/frame.png"
  # The panel's orange field, the close box's cream cross and the text line's white.
  [ "$(pixel "$E2E_DIR/frame.png" 23 300)" = "255,160,42" ] || fail "no display window at (23,300): $(pixel "$E2E_DIR/frame.png" 23 300)"
  local white
  white=$(convert "$E2E_DIR/frame.png" -crop 200x14+18+462 +repage -fill black +opaque white -format "%[fx:int(mean*w*h)]" info:)
  [ "$white" -gt 50 ] || fail "no version line ($white white pixels)"

  xdotool key a space F1 Return
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "another key ended the program"
  xdotool key "$@"
  wait_exit "$pid" 1 || fail "still running a second after $*"
}

run_once Escape
[ "$EXIT_CODE" = 0 ] || fail "Esc: exit code $EXIT_CODE"
cp "$E2E_DIR/frame.png" "$build/e2e_idle_frame.png"
run_once shift+Escape
[ "$EXIT_CODE" = 0 ] || fail "Shift+Esc: exit code $EXIT_CODE"
echo "start_and_quit: window up, keys ignored, Esc and Shift+Esc end it with 0"
