#!/usr/bin/env bash
# One turntable a session: with one running (under a window manager, behind another window), a
# second launch with a disc hands the disc to it, brings its window to the front and ends with
# 0; the first plays the new disc after START. --new-instance starts a second copy beside it,
# under a name of its own. Without a session bus a launch runs a turntable of its own.
. "$(dirname "$0")/lib/own_bus.sh"
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x
start_window_manager

mkdir -p "$E2E_DIR/a" "$E2E_DIR/b"
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/a" 1 40
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/b" 2 30
# A name with a space and a letter beyond ASCII travels as an escaped URI.
mv "$E2E_DIR/b" "$E2E_DIR/second é"

capture_audio "$E2E_DIR/stream.raw"
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" --window "$E2E_DIR/a/disc.cue"
ctl() { playerctl -p tornello "$@"; }
wait_player
for i in $(seq 50); do
  [ "$(ctl metadata mpris:length 2>&1)" = 40000000 ] && break
  sleep 0.1
done
quit_player() {
  dbus-send --session --type=method_call "--dest=org.mpris.MediaPlayer2.$1" /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Quit
}
active() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
turntable_windows() { [ "$(xwininfo -root -tree | grep -cF '"Ovirel! Tornello"')" = "$1" ]; }
same_window() { [ $(($1)) = $(($2)) ]; }

# Another window in front, with the focus.
xmessage -name other "another program" &
E2E_PIDS+=($!)
other=$(wait_window "other" 10) || other=$(wait_window "xmessage" 10) || fail "no other window"
xdotool windowactivate --sync "$other" 2>/dev/null || true
for i in $(seq 30); do
  same_window "$(active)" "$other" && break
  sleep 0.1
done
same_window "$(active)" "$other" || fail "the other window is not active: $(active)"

noise_off_first() {
  local i
  xdotool windowfocus --sync "$WIN"
  for i in $(seq 12); do
    xdotool mousemove --window "$WIN" 40 366 click 1
    sleep 0.2
  done
}

rc=0
timeout 20 "$build/tornello" "$E2E_DIR/second é/disc.cue" >"$E2E_DIR/second.log" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "the second launch ended with $rc: $(cat "$E2E_DIR/second.log")"
for i in $(seq 50); do
  same_window "$(active)" "$WIN" && break
  sleep 0.1
done
same_window "$(active)" "$WIN" || fail "the turntable's window was not raised: $(active), not $WIN"
windows=$(xwininfo -root -tree | grep -cF '"Ovirel! Tornello"') || true
[ "$windows" = 1 ] || fail "$windows windows named Ovirel! Tornello"
kill -0 "$PID" || fail "the first turntable is gone"
for i in $(seq 30); do
  [ "$(ctl metadata mpris:length 2>&1)" = 30000000 ] && break
  sleep 0.1
done
[ "$(ctl metadata mpris:length 2>&1)" = 30000000 ] || fail "the first turntable did not take the disc"
noise_off_first
ctl play
for i in $(seq 150); do
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= 2 else 1)" "$(ctl position)" && break
  sleep 0.1
done

# --new-instance: a second turntable, on the bus under its own name.
SDL_AUDIODRIVER=dummy "$build/tornello" --window --new-instance "$E2E_DIR/a/disc.cue" \
  >"$E2E_DIR/new.log" 2>&1 &
new=$!
E2E_PIDS+=("$new")
wait_until 10 "--new-instance making a window" turntable_windows 2
for i in $(seq 50); do
  playerctl -l 2>/dev/null | grep -qx "tornello.instance$new" && break
  sleep 0.1
done
playerctl -l 2>/dev/null | grep -qx "tornello.instance$new" ||
  fail "the new instance is not on the bus: $(playerctl -l 2>&1)"
quit_player "tornello.instance$new"
wait_exit "$new" 5 || fail "the new instance still runs after quit"

# No session bus: a turntable of its own, as before.
DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_DIR/no-bus SDL_AUDIODRIVER=dummy \
  "$build/tornello" --window "$E2E_DIR/a/disc.cue" >"$E2E_DIR/nobus.log" 2>&1 &
nobus=$!
E2E_PIDS+=("$nobus")
wait_until 10 "a turntable of its own without a session bus" turntable_windows 2
kill "$nobus"

quit_player tornello
wait_exit "$PID" 5 || fail "the first turntable still runs after quit"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
end_capture
python3 - "$E2E_DIR/stream.raw" "$E2E_DIR/second é/disc.bin" <<'PY' || fail "see above"
import sys
cd, disc = (open(p, "rb").read() for p in sys.argv[1:3])
at = cd.find(disc[:8192])
ok = at >= 0 and cd[at:at + 176400] == disc[:176400]
print(("ok   " if ok else "FAIL ") + "the first turntable plays the handed disc, sample for sample")
sys.exit(0 if ok else 1)
PY
echo "desktop_one_instance: a second launch hands its disc over, raises the window and ends with 0; --new-instance and no bus run their own"
