#!/usr/bin/env bash
# The window's names as older X tools read them: WM_NAME (and WM_ICON_NAME) a Latin-1 STRING
# where the title fits in Latin-1, COMPOUND_TEXT where it does not, and _NET_WM_NAME the UTF-8
# title either way. The titles come from the cue sheet of the track that plays.
. "$(dirname "$0")/lib/own_bus.sh"
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x
# A desktop session's locale; the names are decoded by xprop through it too.
unset LC_ALL LC_CTYPE
export LANG=C.UTF-8

python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR" 3 20 20 20
# One title of ASCII, one of Latin-1, one beyond it.
awk '{print} /TRACK 01/{print "    TITLE \"Plain Song\""} /TRACK 02/{print "    TITLE \"Café Olé\""}
  /TRACK 03/{print "    TITLE \"東京の夜\""}' "$E2E_DIR/disc.cue" >"$E2E_DIR/titled.cue"

start_program SDL_AUDIODRIVER=dummy --window "$E2E_DIR/titled.cue"
ctl() { playerctl -p tornello "$@"; }
wait_player
# The disc is read: the player offers to play it.
for i in $(seq 50); do
  [ "$(ctl metadata xesam:title 2>&1)" = "Plain Song" ] && break
  sleep 0.1
done
xprop -id "$WIN" WM_NAME >"$E2E_DIR/names.0"
ctl play

# names TITLE: waits until _NET_WM_NAME is "TITLE – Ovirel! Tornello", then keeps what xprop
# says of the names in $E2E_DIR/names.<n>.
n=0
names() {
  local want="$1 – Ovirel! Tornello" i
  n=$((n + 1))
  for i in $(seq 200); do
    xprop -id "$WIN" _NET_WM_NAME | grep -qF "= \"$want\"" && break
    sleep 0.1
  done
  xprop -id "$WIN" _NET_WM_NAME | grep -qF "= \"$want\"" ||
    fail "_NET_WM_NAME is $(xprop -id "$WIN" _NET_WM_NAME), not $want"
  xprop -id "$WIN" WM_NAME WM_ICON_NAME _NET_WM_NAME >"$E2E_DIR/names.$n"
  cat "$E2E_DIR/names.$n"
}
names "Plain Song"
ctl next
names "Café Olé"
ctl next
names "東京の夜"
kill "$PID"
# The en dash after a track's title is beyond Latin-1: only the caption alone is a STRING.
python3 - "$E2E_DIR" <<'PY' || fail "see above"
import sys
d = sys.argv[1]
failures = 0
def check(ok, message):
    global failures
    print(("ok   " if ok else "FAIL ") + message)
    failures += not ok
check(open(f"{d}/names.0").read().strip() == 'WM_NAME(STRING) = "Ovirel! Tornello"',
      "stopped, WM_NAME is the caption as a Latin-1 STRING")
for n, title in ((1, "Plain Song"), (2, "Café Olé"), (3, "東京の夜")):
    text = open(f"{d}/names.{n}", encoding="utf-8").read()
    check(f'_NET_WM_NAME(UTF8_STRING) = "{title} – Ovirel! Tornello"' in text,
          f"_NET_WM_NAME holds the UTF-8 title for {title}")
    check(f'WM_NAME(COMPOUND_TEXT) = "{title} – Ovirel! Tornello"' in text and
          f'WM_ICON_NAME(COMPOUND_TEXT) = "{title} – Ovirel! Tornello"' in text,
          f"WM_NAME and WM_ICON_NAME are COMPOUND_TEXT that xprop decodes for {title}")
sys.exit(1 if failures else 0)
PY
echo "window_names: WM_NAME in the X convention's encodings, _NET_WM_NAME in UTF-8"
