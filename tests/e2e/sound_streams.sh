#!/usr/bin/env bash
# The program as a desktop's volume mixer and window manager meet it: on a user-mode sound
# server, its streams carry the program's name, its icon and the role "music"; the window
# carries the program's icon.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

start_sound_server

start_program SDL_AUDIODRIVER=pulseaudio "$build/demo/demo.cue"
click_frame 557 437 # START/STOP: the click plays, the disc follows
has_stream() { pactl list sink-inputs | grep -q '^Sink Input'; }
wait_until 10 "a stream reaching the sound server" has_stream

# One block of properties per stream: the mixer shows application.name with the icon.
pactl list sink-inputs >"$E2E_DIR/inputs.txt"
streams=$(grep -c '^Sink Input' "$E2E_DIR/inputs.txt")
for key in application.name application.icon_name; do
  expected=$([ $key = application.name ] && echo "Ovirel! Tornello" || echo tornello)
  count=$(grep -cF "$key = \"$expected\"" "$E2E_DIR/inputs.txt" || true)
  [ "$count" = "$streams" ] || fail "$count of $streams streams have $key \"$expected\""
done
grep -qF 'media.role = "music"' "$E2E_DIR/inputs.txt" || fail "no stream has the role music"
grep -qF 'media.name = "Audio Stream"' "$E2E_DIR/inputs.txt" && fail "the CD stream is unnamed"

# The window's icon: 64 x 64 pixels, opaque in the middle, clear in the corners.
xprop -id "$WIN" -notype 32c _NET_WM_ICON >"$E2E_DIR/icon.txt"
python3 - "$E2E_DIR/icon.txt" <<'PY' || fail "the window's icon is not the program's"
import sys
words = [int(w) for w in open(sys.argv[1]).read().split("=", 1)[1].replace(",", " ").split()]
width, height, pixels = words[0], words[1], words[2:]
assert (width, height) == (64, 64) and len(pixels) >= 64 * 64, (width, height, len(pixels))
alpha = lambda x, y: pixels[y * 64 + x] >> 24
assert alpha(32, 32) == 255 and alpha(0, 0) == 0, (alpha(32, 32), alpha(0, 0))
assert len(set(pixels[:64 * 64])) > 50, "a flat square, not a picture"
PY

quit_program
echo "sound_streams: $streams streams named Ovirel! Tornello with the icon and role; a 64x64 window icon"
