#!/usr/bin/env bash
# The desktop's media control, driven by playerctl on a session bus of the test's own: play
# starts the turntable and the disc is heard about 6.3 s later, next moves the panel and the
# sound to track 2, the metadata carries the demo disc's titles, the status follows, stop stops
# and rewinds; every change of track is announced (dbus-monitor), and the window title follows.
# No screensaver inhibit is asked for, ever; idle suspend is held off from play to stop, through
# the desktop portal (a stand-in here: the test session has none).
. "$(dirname "$0")/lib/own_bus.sh"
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

capture_audio "$E2E_DIR/stream.raw"
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" "$build/demo/demo.cue"

ctl() { playerctl -p tornello "$@"; }
found_player() { playerctl -l 2>/dev/null | grep -qx tornello; }
wait_until 5 "playerctl finding a player named tornello" found_player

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
title_of() { xprop -id "$WIN" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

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
demo=$build/demo
wait_sound 40 "disc_heard('$demo/demo.bin', 1.5)"
wait_screen playing 10 'track(1)'

[ "$(title_of)" = "$first – Ovirel! Tornello" ] || fail "window title '$(title_of)' in track 1"

ctl next
wait_for "metadata xesam:title" "$second"
wait_for "metadata xesam:trackNumber" 2
wait_screen track2 10 'track(2)'
wait_sound 20 "disc_heard('$demo/demo.bin', 1, offset=track_start('$demo/demo.cue', 2))"
[ "$(title_of)" = "$second – Ovirel! Tornello" ] || fail "window title '$(title_of)' in track 2"

[ "$(cat "$E2E_DIR/portal.log")" = "inhibit 4 Playing a disc" ] ||
  fail "while playing the portal heard '$(cat "$E2E_DIR/portal.log")', not one suspend inhibit"
ctl stop
wait_for status Stopped
wait_for "metadata xesam:trackNumber" 1
wait_for position 0.000000
wait_screen stopped 10 'track(1)'
wait_sound 20 'silent_tail(1.5)'
[ "$(title_of)" = "Ovirel! Tornello" ] || fail "window title '$(title_of)' after stop"

wait_until 3 "stop giving the suspend inhibit back" grep -q '^close ' "$E2E_DIR/portal.log"

quit_program
python3 "$(dirname "$0")/lib/check_desktop_control.py" "$E2E_DIR" "$source/assets" "$build/demo" \
  "$second" || fail "see above"
echo "desktop_control: playerctl plays, skips and stops the turntable; titles and signals follow"
