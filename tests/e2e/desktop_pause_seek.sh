#!/usr/bin/env bash
# The media control's pause, seeks, volume and open-uri, driven by playerctl on a session bus of
# the test's own, heard in the one audio stream and seen on the panel: pause about 8 s into the
# disc keeps the place, play goes on from it after the spin-up, position 20 moves the disc to
# 20 s, volume 0.5 halves the disc's samples and 1.0 gives them back bit for bit, open-uri puts
# another disc in. Each seek is announced (Seeked), and so is each change of the volume.
. "$(dirname "$0")/lib/own_bus.sh"
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
source=$(realpath "$2")
start_x

# Two discs of seeded noise, every stretch of which is found in one place only.
mkdir -p "$E2E_DIR/a" "$E2E_DIR/b"
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/a" 1 40 30
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/b" 2 30

dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" >"$E2E_DIR/signals.log" 2>&1 &
E2E_PIDS+=($!)
capture_audio "$E2E_DIR/stream.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" \
  "$build/tornello" "$E2E_DIR/a/disc.cue" >"$E2E_DIR/out.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up"
xdotool windowfocus --sync "$win"

ctl() { playerctl -p tornello "$@"; }
wait_player

# wait_for WHAT EXPECTED [SECONDS]: polls playerctl WHAT until it says EXPECTED.
wait_for() {
  local i got
  for i in $(seq $((${3:-3} * 10))); do
    got=$(ctl $1 2>&1) || true
    [ "$got" = "$2" ] && return 0
    sleep 0.1
  done
  fail "playerctl $1 says '$got', not '$2'"
}
# wait_position SECONDS LIMIT: polls until the position is at least SECONDS into the track.
wait_position() {
  local i got
  for i in $(seq $(($2 * 20))); do
    got=$(ctl position 2>&1) || true
    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) else 1)" \
      "$got" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "the position is $got, not $1 s, after $2 s"
}
property() {
  dbus-send --session --print-reply=literal --dest=org.mpris.MediaPlayer2.tornello \
    /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get "string:$1" "string:$2"
}

# What the player says it can do.
{
  for name in CanSeek CanPause CanControl; do
    echo "$name $(property org.mpris.MediaPlayer2.Player $name)"
  done
  for name in CanRaise SupportedUriSchemes SupportedMimeTypes; do
    echo "$name $(property org.mpris.MediaPlayer2 $name)"
  done
} >"$E2E_DIR/properties.txt"
sed -n 's/^MimeType=//p' "$source/packaging/tornello.desktop" >"$E2E_DIR/desktop_types.txt"

wait_for "metadata mpris:length" 40000000
noise_off
ctl play
wait_for status Playing
wait_position 8 20
ctl pause
wait_for status Paused
held=$(ctl position)
sleep 2
[ "$(ctl position)" = "$held" ] || fail "paused at $held, the position moved on to $(ctl position)"
screenshot "$E2E_DIR/paused.png"
echo "$held" >"$E2E_DIR/held.txt"

ctl play
wait_for status Playing
# The spin-up and swing-in, then three seconds of the disc.
wait_position "$(python3 -c "print($held + 3)")" 15
ctl position 20
wait_position 20 2
# The announced place lies between the one asked for and this.
ctl position >"$E2E_DIR/after_seek.txt"
sleep 2
screenshot "$E2E_DIR/seeked.png"
ctl volume 0.5
wait_for volume 0.500000
sleep 3
ctl volume 1.0
wait_for volume 1.000000
sleep 3

ctl open "file://$E2E_DIR/b/disc.cue"
wait_for status Stopped
wait_for "metadata mpris:length" 30000000
ctl play
wait_for status Playing
wait_position 2 15
sleep 1

xdotool key Escape
wait_exit "$pid" 3 || fail "still running after Esc"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
end_capture
python3 "$(dirname "$0")/lib/check_desktop_pause_seek.py" "$E2E_DIR" "$source/assets" ||
  fail "see above"
echo "desktop_pause_seek: pause keeps the place, seeks and the volume reach the disc's samples, open-uri changes the disc"
