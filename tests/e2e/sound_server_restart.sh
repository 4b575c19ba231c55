#!/usr/bin/env bash
# The output comes back: a user-mode sound server killed (SIGKILL) in mid-play and started again
# has the disc heard again, without a press, its samples exactly the disc's (the null sink's
# monitor at the disc's rate and unity level carries them unchanged). At rest, once quiet, no
# stream is left open on the server.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

start_server() { start_sound_server rate=44100; }
# wait_streams N SECONDS: until the server has N streams of the program (at least 1 for N=+).
wait_streams() {
  local i n
  for i in $(seq $(($2 * 10))); do
    n=$(pactl list short sink-inputs 2>/dev/null | wc -l)
    if [ "$1" = + ] && [ "$n" -ge 1 ] || [ "$n" = "$1" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}
# heard FILE: a second of the null sink's monitor; fails unless it is a stretch of the disc.
heard() {
  timeout 2 parec -d e2e.monitor --raw --format=s16le --rate=44100 --channels=2 >"$1" || true
  python3 - "$1" "$build/demo/demo.bin" <<'PY'
import sys
capture, disc = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
# A stretch of the capture that is not silent, 4-byte aligned, looked up in the disc.
at = next((i for i in range(0, len(capture) - 4096, 4) if capture[i:i + 64].count(0) < 16), None)
assert at is not None, f"{len(capture)} bytes captured, all silent"
probe = capture[at:at + 64]
where = disc.find(probe)
assert where >= 0 and where % 4 == 0, "the sound heard is not the disc's"
run = 0
while at + run < len(capture) and where + run < len(disc) and capture[at + run] == disc[where + run]:
    run += 1
assert run >= 44100 * 4 // 2, f"only {run} bytes match the disc from {where}"
print(f"{run // 4} frames exact from disc frame {where // 4}")
PY
}

start_server
start_program SDL_AUDIODRIVER=pulseaudio "$build/demo/demo.cue"
wait_screen idle 30 'drawn() and track(1)'
noise_off
click_frame 557 437 # START/STOP: the disc starts after the arm's travel
wait_streams + 20 || fail "no stream reached the sound server"
# A second at a time until the disc is heard, for at most 40 s; the last look tells why not.
ok=
for i in $(seq 20); do
  before=$(heard "$E2E_DIR/before.raw") && ok=1 && break
done
[ -n "$ok" ] || fail "before the restart: $before"

kill -9 "$SOUND_SERVER"
wait "$SOUND_SERVER" 2>/dev/null || true
sleep 2
start_server
wait_streams + 10 || fail "no stream came back within 10 s of the server"
sleep 1
after=$(heard "$E2E_DIR/after.raw") || fail "after the restart: $after"
kill -0 "$PID" || fail "the program ended"

click_frame 557 437 # STOP
wait_streams 0 15 || fail "streams still open at rest: $(pactl list short sink-inputs)"
quit_program
echo "sound_server_restart: before: $before; after: $after; no stream at rest"
