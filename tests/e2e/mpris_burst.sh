#!/usr/bin/env bash
# A burst of 1000 MPRIS Next calls, each a click of the turntable's buttons: no error box comes
# up, the turntable goes on answering, and Quit still ends it at once.
. "$(dirname "$0")/lib/own_bus.sh"
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$build/demo/demo.cue"
wait_screen idle 30 'drawn() and track(1)'
wait_player

# Viewable top-level windows other than the turntable's (an error box would be one).
others() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    [ "$id" = "$WIN" ] && continue
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && xwininfo -id "$id" | sed -n 's/^xwininfo: Window id: //p'
  done
  return 0
}

# All at once, as a desktop's media keys held down or a script would send them.
senders=()
for i in $(seq 1000); do
  dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.tornello \
    /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player.Next &
  senders+=($!)
done
for p in "${senders[@]}"; do wait "$p" 2>/dev/null || true; done

# The turntable answers again once it has worked through the burst.
for i in $(seq 100); do
  status=$(timeout 2 playerctl -p tornello status 2>/dev/null) && break
  sleep 0.2
done
[ -n "${status:-}" ] || fail "the turntable stopped answering after the burst"
kill -0 "$PID" 2>/dev/null || fail "the program ended: $(tail -3 "$E2E_DIR/out.log")"
sleep 1
boxes=$(others)
[ -z "$boxes" ] || fail "a window came up beside the turntable: $boxes"
grep -qi "voice\|error" "$E2E_DIR/out.log" && fail "the program reported: $(grep -i 'voice\|error' "$E2E_DIR/out.log" | head -2)"

timeout 3 playerctl -p tornello stop >/dev/null 2>&1 || true
dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.tornello \
  /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit
wait_exit "$PID" 3 || fail "still running 3 s after Quit"
echo "mpris_burst: 1000 Next calls; status '$status' after them, no other window, Quit ended it"
