#!/usr/bin/env bash
# The desktop's media control, driven by playerctl on a session bus of the test's own: play
# starts the turntable and the disc is heard about 6.3 s later, next moves the panel and the
# sound to track 2, the metadata carries the demo disc's titles, the status follows, stop stops
# and rewinds; every change of track is announced (dbus-monitor), and the window title follows.
# No screensaver inhibit is asked for, ever; idle suspend is held off from play to stop, through
# the desktop portal (a stand-in here: the test session has none).
if [ -z "${TORNELLO_E2E_BUS:-}" ]; then
  exec env TORNELLO_E2E_BUS=1 dbus-run-session -- "$0" "$@"
fi
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
source=$(realpath "$2")
start_x

dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2',member='PropertiesChanged'" \
  >"$E2E_DIR/signals.log" 2>&1 &
E2E_PIDS+=($!)
dbus-monitor --session "type='method_call',interface='org.freedesktop.ScreenSaver'" \
  "type='method_call',interface='org.freedesktop.portal.Inhibit'" \
  "type='method_call',interface='org.freedesktop.portal.Request'" >"$E2E_DIR/inhibit.log" 2>&1 &
E2E_PIDS+=($!)
"$build/tests/fake_portal" >"$E2E_DIR/portal.log" 2>&1 &
E2E_PIDS+=($!)

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/stream.raw" \
  "$build/tornello" "$build/demo/demo.cue" >"$E2E_DIR/out.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
win=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up"
xdotool windowfocus --sync "$win"

ctl() { playerctl -p tornello "$@"; }
for i in $(seq 50); do
  playerctl -l 2>/dev/null | grep -qx tornello && break
  sleep 0.1
done
playerctl -l 2>/dev/null | grep -qx tornello || fail "playerctl finds no player named tornello"

# wait_for WHAT EXPECTED: polls playerctl WHAT for up to 3 s.
wait_for() {
  local i got
  for i in $(seq 30); do
    got=$(ctl $1 2>&1) || true
    [ "$got" = "$2" ] && return 0
    sleep 0.1
  done
  fail "playerctl $1 says '$got', not '$2'"
}
title_of() { xprop -id "$win" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# The disc's own words, from the cue sheet: the disc's lines, then each track's.
cue="$build/demo/demo.cue"
album=$(grep -m1 '^TITLE' "$cue" | cut -d'"' -f2)
titles=($(grep -E '^ +TITLE' "$cue" | cut -d'"' -f2 | tr ' ' '_'))
performers=($(grep -E '^ +PERFORMER' "$cue" | cut -d'"' -f2 | tr ' ' '_'))
first=${titles[0]//_/ } second=${titles[1]//_/ }

wait_for status Stopped
wait_for "metadata xesam:title" "$first"
wait_for "metadata xesam:album" "$album"
wait_for "metadata xesam:artist" "${performers[0]//_/ }"
wait_for "metadata xesam:trackNumber" 1
[ "$(title_of)" = "Ovirel! Tornello" ] || fail "window title '$(title_of)' while stopped"
ctl metadata >"$E2E_DIR/metadata.txt"

grep -q . "$E2E_DIR/portal.log" && fail "suspend inhibited before play: $(cat "$E2E_DIR/portal.log")"
# The needle noise turned down to 0, so that the disc's samples stand alone in the one stream
# beside the clicks.
noise_off
ctl play
wait_for status Playing
sleep 8
screenshot "$E2E_DIR/playing.png"
[ "$(title_of)" = "$first – Ovirel! Tornello" ] || fail "window title '$(title_of)' in track 1"

ctl next
wait_for "metadata xesam:title" "$second"
wait_for "metadata xesam:trackNumber" 2
sleep 2
screenshot "$E2E_DIR/track2.png"
[ "$(title_of)" = "$second – Ovirel! Tornello" ] || fail "window title '$(title_of)' in track 2"

[ "$(cat "$E2E_DIR/portal.log")" = "inhibit 4 Playing a disc" ] ||
  fail "while playing the portal heard '$(cat "$E2E_DIR/portal.log")', not one suspend inhibit"
ctl stop
wait_for status Stopped
wait_for "metadata xesam:trackNumber" 1
wait_for position 0.000000
sleep 1.5
screenshot "$E2E_DIR/stopped.png"
[ "$(title_of)" = "Ovirel! Tornello" ] || fail "window title '$(title_of)' after stop"

for i in $(seq 30); do
  grep -q '^close ' "$E2E_DIR/portal.log" && break
  sleep 0.1
done
grep -q '^close ' "$E2E_DIR/portal.log" || fail "stop did not give the suspend inhibit back"

xdotool key Escape
wait_exit "$pid" 3 || fail "still running after Esc"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
python3 "$(dirname "$0")/lib/check_desktop_control.py" "$E2E_DIR" "$source/assets" "$build/demo" \
  "$second" || fail "see above"
echo "desktop_control: playerctl plays, skips and stops the turntable; titles and signals follow"
