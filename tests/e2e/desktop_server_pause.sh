#!/usr/bin/env bash
# Pause and play through a user-mode sound server, driven by playerctl on a session bus of the
# test's own: what the server's sink plays (its monitor) goes on after the spin-up with the very
# sample frame after the last one heard before the pause; the mixer's name of the disc's stream
# is the track's title, and follows it to the next track.
. "$(dirname "$0")/lib/own_bus.sh"
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x
start_sound_server

mkdir -p "$E2E_DIR/a"
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/a" 3 9 20
python3 - "$E2E_DIR/a/disc.cue" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
titles = iter(["Première Lumière", "Second Wind"])
out = []
for line in lines:
    out.append(line)
    if line.strip().startswith("TRACK"):
        out.append(f'    TITLE "{next(titles)}"')
open(sys.argv[1], "w").write("\n".join(out) + "\n")
PY

parec --raw -d e2e.monitor --latency-msec=20 "$E2E_DIR/monitor.raw" 2>"$E2E_DIR/parec.log" &
E2E_PIDS+=($!)
start_program SDL_AUDIODRIVER=pulseaudio "$E2E_DIR/a/disc.cue"
ctl() { playerctl -p tornello "$@"; }
wait_player
said() { SAID=$(ctl $1 2>&1) || true; [ "$SAID" = "$2" ]; }
wait_until 10 "the disc's metadata" said "metadata xesam:title" "Première Lumière"
noise_off

# name_shown NAME: a stream on the server carries that name; its index in INPUT.
name_shown() {
  INPUT=$(pactl list sink-inputs | python3 -c '
import sys
index = None
for line in sys.stdin:
    if line.startswith("Sink Input #"):
        index = line.split("#")[1].strip()
    elif line.strip() == "media.name = \"%s\"" % sys.argv[1]:
        print(index)
        break' "$1")
  [ -n "$INPUT" ]
}
at_least() {
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) else 1)" \
    "$(ctl position 2>&1)" "$1" 2>/dev/null
}

ctl play
wait_until 15 "4 s of the disc" at_least 4
ctl pause
wait_until 3 "Paused" said status Paused
ctl position >"$E2E_DIR/held.txt"
ctl play
wait_until 3 "Playing" said status Playing
wait_until 15 "the disc going on" at_least "$(python3 -c "print($(cat "$E2E_DIR/held.txt") + 1)")"
wait_until 3 "the stream named after track 1" name_shown "Première Lumière"
first_input=$INPUT
echo "ok   sink input #$INPUT is named Première Lumière"
wait_until 15 "track 2" said "metadata xesam:title" "Second Wind"
wait_until 3 "the stream renamed after track 2" name_shown "Second Wind"
[ "$INPUT" = "$first_input" ] || fail "track 2 came on another stream ($INPUT, not $first_input)"
pactl list sink-inputs >"$E2E_DIR/inputs.txt"
grep -q 'media.name = "Première Lumière"' "$E2E_DIR/inputs.txt" &&
  fail "a stream still carries track 1's title"
echo "ok   sink input #$INPUT is renamed Second Wind"
wait_until 5 "1 s of track 2" at_least 1
quit_program

python3 - "$E2E_DIR" <<'PY' || fail "see above"
import array
import sys
run = sys.argv[1]
capture = array.array("h", open(f"{run}/monitor.raw", "rb").read())
disc = array.array("h", open(f"{run}/a/disc.bin", "rb").read())
held = float(open(f"{run}/held.txt").read())
RATE, FRAME = 44100, 588


def holds_disc(at, disc_at):
    """Whether the sink's sample frame at `at` is the disc's at `disc_at`, maybe with a click or
    thump over it: those are the same on the left and right, the disc's noise is not."""
    left, right = capture[2 * at], capture[2 * at + 1]
    extra_left, extra_right = left - disc[2 * disc_at], right - disc[2 * disc_at + 1]
    clamped = any(abs(v) >= 32767 for v in (left, right))
    return extra_left == extra_right or clamped


def find(disc_at, after):
    """Where the sink played the disc's 2048 sample frames from disc_at unmixed, after `after`."""
    found = capture.tobytes().find(disc[2 * disc_at:2 * disc_at + 4096].tobytes(), 4 * after)
    return found // 4 if found >= 0 and found % 4 == 0 else -1


first = find(0, 0)
assert first >= 0, "the sink never played the disc's start"
heard = 0
while first + heard < len(capture) // 2 and holds_disc(first + heard, heard):
    heard += 1
print(f"ok   the sink played the disc from its start up to {heard / RATE:.3f} s, sample frame "
      f"{heard - 1} the last (the position held {held:.3f} s)")
assert abs(heard / RATE - held) < 0.3, "the pause came elsewhere"
probe = heard + FRAME
resumed = find(probe, first + heard)
assert resumed > 0, "the disc never went on after the pause"
back = 0
while resumed - back - 1 > first + heard and holds_disc(resumed - back - 1, probe - back - 1):
    back += 1
resumed_from, start = probe - back, resumed - back
print(f"ok   {(start - first - heard) / RATE:.2f} s later the disc went on from sample frame "
      f"{resumed_from}")
assert resumed_from == heard, f"{heard - resumed_from} sample frames heard again"
length = 0
while start + length < len(capture) // 2 and holds_disc(start + length, resumed_from + length):
    length += 1
print(f"ok   then {length / RATE:.2f} s unbroken")
assert length > RATE, "the disc did not play on unbroken"
PY
echo "desktop_server_pause: through the server the disc goes on from the sample frame after the last one heard; the stream follows the track's title"
