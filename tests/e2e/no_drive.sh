#!/usr/bin/env bash
# Without a CD drive, or with a disc image that is missing or broken, the program ends with
# exit code 1 and says why, before any turntable appears.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")

echo "not a cue sheet" >"$E2E_DIR/garbage.cue"
check_fails() {
  local expect=$1
  shift
  local start=$SECONDS rc=0
  env -u DISPLAY timeout 10 "$build/tornello" "$@" >"$E2E_DIR/out.log" 2>"$E2E_DIR/err.log" || rc=$?
  [ "$rc" = 1 ] || fail "$*: exit code $rc, not 1"
  [ $((SECONDS - start)) -le 3 ] || fail "$*: took $((SECONDS - start)) s"
  grep -q "$expect" "$E2E_DIR/err.log" || fail "$*: no '$expect' in: $(cat "$E2E_DIR/err.log")"
}
# This machine has no optical drive, so the default drive cannot be opened; the message says
# how to play a disc image instead.
if ! ls /dev/sr* /dev/cdrom >/dev/null 2>&1; then
  check_fails "no CD drive found"
  grep -q "a disc image can be named on the command line" "$E2E_DIR/err.log" ||
    fail "no hint at disc images in: $(cat "$E2E_DIR/err.log")"
fi
check_fails "$E2E_DIR/missing.cue" "$E2E_DIR/missing.cue"
check_fails "$E2E_DIR/garbage.cue" "$E2E_DIR/garbage.cue"

# With an X server the error box comes up alone, captioned with the title; dismissing it ends
# the program with 1, and no turntable was ever shown.
start_x
start_program "$E2E_DIR/missing.cue"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$WIDTH" -lt 640 ] || fail "a ${WIDTH}x$HEIGHT window, not an error box"
xdotool key Return
wait_exit "$PID" 5 || fail "the error box did not close"
[ "$EXIT_CODE" = 1 ] || fail "exit code $EXIT_CODE after the error box"

# A request to end the program while the box waits ends it, as failed, and takes the box along.
for signal in TERM INT; do
  start_program "$E2E_DIR/missing.cue"
  kill -s "$signal" "$PID"
  wait_exit "$PID" 1 || fail "still running a second after SIG$signal during the error box"
  [ "$EXIT_CODE" = 1 ] || fail "exit code $EXIT_CODE after SIG$signal during the error box"
  box_gone() { ! xwininfo -root -tree | grep -qF '"Ovirel! Tornello"'; }
  wait_until 1 "the error box going after SIG$signal" box_gone
done
echo "no_drive: clear errors, exit code 1, no turntable, the box ends on SIGTERM and SIGINT"
