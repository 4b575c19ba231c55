#!/usr/bin/env bash
# F12, with or without modifiers, writes SnapPal.pal into the current directory: the colour
# table built from the pictures, whose reserved entries differ from the colours on screen.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

mkdir "$E2E_DIR/cwd"
cd "$E2E_DIR/cwd"
start_program "$build/demo/demo.cue"
wait_screen frame 30 'drawn()'

for keys in F12 shift+F12 ctrl+F12 alt+F12; do
  rm -f SnapPal.pal
  xdotool key "$keys"
  wait_until 3 "$keys writing SnapPal.pal" test -s SnapPal.pal
  python3 - SnapPal.pal <<'PY' || fail "$keys: wrong palette file"
import sys
data = open(sys.argv[1], "rb").read()
lines = data.split(b"\r\n")
assert data.endswith(b"\r\n") and lines[-1] == b"", "lines end in CR LF"
lines = lines[:-1]
assert lines[:3] == [b"JASC-PAL", b"0100", b"256"] and len(lines) == 259, lines[:3]
colours = [tuple(int(v) for v in line.split(b" ")) for line in lines[3:]]
# The table's own entries 8 and 9 (the digit strips' colours), not the screen's reserved ones.
assert colours[8] == (255, 12, 237), colours[8]
assert colours[9] == (232, 136, 19), colours[9]
assert colours[221:248] == [(0, 0, 0)] * 27, colours[221:248]
assert colours[0] == (0, 0, 0) and colours[255] == (255, 255, 255)
PY
done
ls -a | grep -v '^\.*$' | grep -qv '^SnapPal.pal$' && fail "stray files: $(ls -a)"
kill -0 "$PID" || fail "the program ended"
quit_program
echo "palette_snapshot: F12 with any modifier writes the catalogue's table"
