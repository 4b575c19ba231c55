#!/usr/bin/env bash
# Titles of a pressed disc without CD-Text, looked up by its disc ID on a stand-in for
# MusicBrainz on 127.0.0.1, on the emulated drive: they reach the media control (playerctl) and
# the window title; the next start is titled from the cache with the server gone; a server that
# hangs, refuses or answers nonsense leaves the turntable starting as fast as without a look-up
# and says one line; a disc swapped during its look-up keeps none of the old answer; a disc
# with CD-Text, or in an image, is never looked up.
. "$(dirname "$0")/lib/own_bus.sh"
. "$(dirname "$0")/lib/xsession.sh"
. "$(dirname "$0")/lib/emulated_drive.sh"
build=$(realpath "$1")
source=$(realpath "$2")
lib="$source/tests/e2e/lib"
answers="$E2E_DIR/answers"
mkdir -p "$E2E_DIR/a" "$E2E_DIR/b" "$E2E_DIR/c" "$answers"
python3 "$lib/make_disc.py" "$E2E_DIR/a" 1 20 15 12
python3 "$lib/make_disc.py" "$E2E_DIR/b" 2 9 9
python3 "$lib/make_disc.py" "$E2E_DIR/c" 3 10 10
python3 "$lib/cd_text.py" "$E2E_DIR/c/packs" "Pressed With Words" "Own Words One" "Own Words Two"
id_a=$(python3 "$lib/disc_id.py" "$E2E_DIR/a/disc.cue")
id_b=$(python3 "$lib/disc_id.py" "$E2E_DIR/b/disc.cue")
id_c=$(python3 "$lib/disc_id.py" "$E2E_DIR/c/disc.cue")
# Disc A's answer as MusicBrainz documents one; disc B has another.
cp "$source/tests/platform/lookup/discid_answer.json" "$answers/$id_a.json"
sed 's/Songs of the Turntable/The Swapped Disc/; s/Needle Drop/Swapped Track/g' \
  "$answers/$id_a.json" >"$answers/$id_b.json"
start_x

server_pid=
start_server() {
  python3 "$source/tests/platform/lookup/musicbrainz_server.py" "$answers" >"$E2E_DIR/port" &
  server_pid=$!
  E2E_PIDS+=("$server_pid")
  local i
  for i in $(seq 100); do
    grep -q . "$E2E_DIR/port" && break
    sleep 0.1
  done
  export TORNELLO_MUSICBRAINZ_URL="http://127.0.0.1:$(cat "$E2E_DIR/port")"
}
stop_server() {
  kill "$server_pid"
  wait "$server_pid" 2>/dev/null || true
}
requests() { cat "$answers/requests.log" 2>/dev/null || true; }

now_ms() { date +%s%3N; }
pid=
win=
# launch NAME [ARGS]: starts the program on the emulated drive; sets pid, win and LAUNCH_MS,
# the time from the start to the window.
launch() {
  local name=$1 started
  shift
  started=$(now_ms)
  LD_PRELOAD="$DRIVE_PRELOAD" XDG_CACHE_HOME="$E2E_DIR/cache" SDL_AUDIODRIVER=dummy \
    "$build/tornello" "$@" >"$E2E_DIR/$name.out" 2>"$E2E_DIR/$name.err" &
  pid=$!
  E2E_PIDS+=("$pid")
  win=$(wait_window "Ovirel! Tornello" 30) || fail "$name: no window: $(cat "$E2E_DIR/$name.err")"
  LAUNCH_MS=$(($(now_ms) - started))
  xdotool windowfocus --sync "$win"
  local i
  for i in $(seq 50); do
    playerctl -l 2>/dev/null | grep -qx tornello && return 0
    sleep 0.1
  done
  fail "$name: playerctl finds no player named tornello"
}
# quit NAME: Esc, and the program ends at once even with a look-up under way.
quit() {
  xdotool key Escape
  wait_exit "$pid" 3 || fail "$1: still running 3 s after Esc"
  [ "$EXIT_CODE" = 0 ] || fail "$1: exit code $EXIT_CODE"
}
meta() { playerctl -p tornello metadata "$1" 2>/dev/null || true; }
# wait_meta KEY VALUE SECONDS
wait_meta() {
  local i
  for i in $(seq $(($3 * 10))); do
    [ "$(meta "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "metadata $1 is '$(meta "$1")', not '$2'"
}
title_of() { xprop -id "$win" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
wait_title() {
  local i
  for i in $(seq 50); do
    [ "$(title_of)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window title '$(title_of)', not '$1'"
}
# start_ms: START/STOP pressed; the time until the desktop hears the turntable plays.
start_ms() {
  local started i
  started=$(now_ms)
  click_frame 557 437
  for i in $(seq 100); do
    [ "$(playerctl -p tornello status 2>/dev/null)" = Playing ] && break
    sleep 0.02
  done
  [ "$(playerctl -p tornello status 2>/dev/null)" = Playing ] || fail "START did not start"
  echo $(($(now_ms) - started))
}
# wait_said NAME TEXT: the program's standard error has a line with TEXT (within 10 s).
wait_said() {
  local i
  for i in $(seq 100); do
    grep -q "$2" "$E2E_DIR/$1.err" && return 0
    sleep 0.1
  done
  fail "$1: nothing says '$2': $(cat "$E2E_DIR/$1.err")"
}
# wait_no_disc: the tray is open, and the media control says so.
wait_no_disc() {
  local i
  for i in $(seq 50); do
    [ -z "$(meta xesam:trackNumber)" ] && return 0
    sleep 0.1
  done
  fail "the tray opened, yet the media control names track '$(meta xesam:trackNumber)'"
}
# Only the turntable's window: no error box beside it.
one_window() {
  local n
  n=$(xwininfo -root -tree | grep -cF '"Ovirel! Tornello"' || true)
  [ "$n" = 1 ] || fail "$1: $n windows named Ovirel! Tornello"
}

# 1. Disc A titled from the service: the media control, then the window title while it plays.
start_server
drive_set disc "$E2E_DIR/a/disc.cue"
launch titled
wait_meta xesam:album "Songs of the Turntable" 10
wait_meta xesam:title "Needle Drop" 1
wait_meta xesam:artist "Ada Groove & The Styli" 1
start_ms >/dev/null
wait_title "Needle Drop – Ovirel! Tornello"
screenshot "$E2E_DIR/titled.png"
quit titled
[ "$(requests | wc -l)" = 1 ] || fail "requests: $(requests)"
requests | grep -qF " /ws/2/discid/$id_a?inc=recordings+artist-credits&fmt=json Ovirel-Tornello/" ||
  fail "request: $(requests)"
requests | grep -qF "( maintainers@tornello.invalid )" || fail "User-Agent: $(requests)"
[ -f "$E2E_DIR/cache/tornello/$id_a.json" ] || fail "nothing cached: $(ls -R "$E2E_DIR/cache")"

# 2. The next start, with the server gone, is titled from the cache.
stop_server
launch cached
wait_meta xesam:album "Songs of the Turntable" 5
wait_meta xesam:title "Needle Drop" 1
quit cached
[ ! -s "$E2E_DIR/cached.err" ] || fail "cached: $(cat "$E2E_DIR/cached.err")"

# 3. A server that hangs: the window and START come as fast as without a look-up, no titles,
# and Esc ends the program with the request still open. Without: the same start, --no-lookup.
start_server
rm -rf "$E2E_DIR/cache"
: >"$answers/requests.log"
echo "slow 60" >"$answers/mode"
: >"$E2E_DIR/times"
for round in 1 2 3; do
  for kind in hanging without; do
    args=()
    [ "$kind" = without ] && args=(--no-lookup)
    launch "$kind$round" "${args[@]}"
    wait_meta xesam:trackNumber 1 10
    echo "$kind window $LAUNCH_MS start $(start_ms)" >>"$E2E_DIR/times"
    [ -z "$(meta xesam:album)" ] || fail "$kind: titles '$(meta xesam:album)'"
    one_window "$kind"
    quit "$kind$round"
  done
done
cp "$E2E_DIR/times" "$build/e2e_title_lookup_times.txt"
[ "$(requests | wc -l)" = 3 ] || fail "the hanging server saw: $(requests)"
python3 - "$E2E_DIR/times" <<'PY' || fail "see above"
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
for what, column in (("window", 2), ("START", 4)):
    for kind in ("hanging", "without"):
        values = sorted(int(r[column]) for r in rows if r[0] == kind)
        print(f"{what} {kind}: median {statistics.median(values)} ms, {values[0]}..{values[-1]} ms")
    hanging = statistics.median(int(r[column]) for r in rows if r[0] == "hanging")
    without = statistics.median(int(r[column]) for r in rows if r[0] == "without")
    # Beyond the noise of a shared machine a hanging look-up would show as seconds.
    if hanging > without + 500:
        sys.exit(f"{what}: {hanging} ms with a hanging server, {without} ms without")
PY

# 4. Refusals and nonsense: no titles, one line on standard error, no error box.
for mode in 503 bad huge notfound; do
  rm -rf "$E2E_DIR/cache"
  echo "$mode" >"$answers/mode"
  [ "$mode" = notfound ] && mv "$answers/$id_a.json" "$answers/$id_a.kept"
  launch "$mode"
  wait_said "$mode" "no titles for disc $id_a"
  [ -z "$(meta xesam:album)" ] || fail "$mode: titles '$(meta xesam:album)'"
  [ "$(meta xesam:title)" = "" ] || fail "$mode: a track title '$(meta xesam:title)'"
  one_window "$mode"
  quit "$mode"
  [ "$(wc -l <"$E2E_DIR/$mode.err")" = 1 ] || fail "$mode said: $(cat "$E2E_DIR/$mode.err")"
  [ "$mode" = notfound ] && mv "$answers/$id_a.kept" "$answers/$id_a.json"
done
grep -q "the server answered 503" "$E2E_DIR/503.err" || fail "503: $(cat "$E2E_DIR/503.err")"
grep -q "MusicBrainz does not know it" "$E2E_DIR/notfound.err" || fail "404: $(cat "$E2E_DIR/notfound.err")"
rm "$answers/mode"

# 5. Disc A swapped for disc B (unknown to the service) while A's answer is on its way: A's
# titles never show, before or after its answer would have come.
rm -rf "$E2E_DIR/cache"
rm "$answers/$id_b.json"
echo "slow 3" >"$answers/$id_a.mode"
: >"$answers/requests.log"
drive_set disc "$E2E_DIR/a/disc.cue"
launch swapped
for i in $(seq 100); do
  requests | grep -qF "$id_a" && break
  sleep 0.1
done
requests | grep -qF "$id_a" || fail "A was not looked up: $(requests)"
# A's answer leaves the server three seconds after it was asked for; a second more to arrive.
answer_due_ms=$(requests | grep -F "$id_a" | awk '{printf "%d", ($1 + 4) * 1000}')
drive_set tray open
wait_no_disc
drive_set disc "$E2E_DIR/b/disc.cue"
drive_set tray closed
wait_said swapped "no titles for disc $id_b"
while [ "$(now_ms)" -lt "$answer_due_ms" ]; do
  [ -z "$(meta xesam:album)" ] || fail "swapped: titles '$(meta xesam:album)'"
  sleep 0.2
done
[ -z "$(meta xesam:album)" ] || fail "swapped: titles '$(meta xesam:album)' after A's answer"
[ "$(meta xesam:trackNumber)" = 1 ] || fail "swapped: not on disc B's first track"
quit swapped
rm "$answers/$id_a.mode"

# 6. Disc C carries CD-Text: its own titles, and no request for it. Then disc A goes in and
# is looked up: the one request the server sees is A's, and look-ups go one after another.
rm -rf "$E2E_DIR/cache"
: >"$answers/requests.log"
drive_set disc "$E2E_DIR/c/disc.cue"
drive_set cdtext "$E2E_DIR/c/packs"
launch cdtext
wait_meta xesam:album "Pressed With Words" 5
wait_meta xesam:title "Own Words One" 1
drive_set tray open
wait_no_disc
drive_set cdtext
drive_set disc "$E2E_DIR/a/disc.cue"
drive_set tray closed
wait_meta xesam:album "Songs of the Turntable" 10
quit cdtext
[ "$(requests | wc -l)" = 1 ] || fail "cdtext: requests: $(requests)"
requests | grep -qF "$id_a" || fail "cdtext: requests: $(requests)"
requests | grep -qF "$id_c" && fail "disc C was looked up: $(requests)"
# 7. A disc image is never looked up, though MusicBrainz knows the disc it holds: started on
# image A, then the drive, holding disc B, dropped on the window: B's is the only request.
rm -rf "$E2E_DIR/cache"
: >"$answers/requests.log"
sed 's/Songs of the Turntable/The Swapped Disc/; s/Needle Drop/Swapped Track/g' \
  "$answers/$id_a.json" >"$answers/$id_b.json"
drive_set disc "$E2E_DIR/b/disc.cue"
launch image "$E2E_DIR/a/disc.cue"
wait_meta xesam:trackNumber 1 10
"$build/tests/xdnd_drop" "$win" /dev/sr0 || fail "the drop of the drive was not taken"
wait_meta xesam:album "The Swapped Disc" 10
quit image
[ "$(requests | wc -l)" = 1 ] || fail "image: requests: $(requests)"
requests | grep -qF "$id_b" || fail "image: requests: $(requests)"
echo "title_lookup: titles by disc ID in the media control and the window title, from the cache"
echo "without a server, never in the way of a start, none of a swapped disc's, none asked for with"
echo "CD-Text or for an image"
