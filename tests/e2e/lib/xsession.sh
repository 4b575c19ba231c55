# Shared by the end-to-end scripts: a private X server, the program's window, clicks and
# screenshots in frame coordinates (the 640 x 480 frame as the program draws it).
# Source it; it sets E2E_DIR, DISPLAY and cleans up on exit.

set -euo pipefail

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tornello-e2e.XXXXXX")
E2E_LIB=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
E2E_PIDS=()
SCREEN_W=${SCREEN_W:-1280}
SCREEN_H=${SCREEN_H:-1024}

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -z "${CAPTURE_FIFO:-}" ] || end_capture
  wait 2>/dev/null || true
  if [ -n "${E2E_KEEP:-}" ]; then echo "kept $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
}
trap e2e_cleanup EXIT

# No session bus but the test's own (desktop_control.sh starts one): a program under test never
# joins the desktop's.
[ -n "${TORNELLO_E2E_BUS:-}" ] || export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/no-bus"
# A title cache of the script's own, and no title service but the one a script starts: side by
# side the scripts share no cache, and none asks the network.
export XDG_CACHE_HOME="$E2E_DIR/cache"
export TORNELLO_MUSICBRAINZ_URL="${TORNELLO_MUSICBRAINZ_URL:-http://127.0.0.1:9}"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The X server picks a free display itself and reports it (-displayfd), so that test runs started
# at the same time never race for one display number.
start_x() {
  # Made here, before the background job opens it, so that the first look finds it.
  : >"$E2E_DIR/display"
  # No reset when the last client goes: a program started just then would find no server.
  Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset \
    3>"$E2E_DIR/display" >"$E2E_DIR/xvfb.log" 2>&1 &
  local xvfb=$! i n
  E2E_PIDS+=("$xvfb")
  for i in $(seq 200); do
    n=$(cat "$E2E_DIR/display")
    # The number is complete once its line ends.
    if [[ $n =~ ^[0-9]+$ && $(tail -c1 "$E2E_DIR/display") == "" ]]; then
      export DISPLAY=":$n"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended: $(cat "$E2E_DIR/xvfb.log")"
    sleep 0.1
  done
  fail "Xvfb reported no display within 20 s: $(cat "$E2E_DIR/xvfb.log")"
}

# wait_window NAME SECONDS: prints the window id once a window of that name is mapped. The
# tree is read directly, since some windows carry their name only as UTF-8.
wait_window() {
  local i id
  for i in $(seq $((${2:-10} * 10))); do
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}'); do
      if xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# Where the frame lies on the screen: the largest whole factor, centred.
frame_geometry() {
  local kx=$((SCREEN_W / 640)) ky=$((SCREEN_H / 480))
  FRAME_K=$((kx < ky ? kx : ky))
  [ "$FRAME_K" -lt 1 ] && FRAME_K=1
  FRAME_LEFT=$(((SCREEN_W - 640 * FRAME_K) / 2))
  FRAME_TOP=$(((SCREEN_H - 480 * FRAME_K) / 2))
}

# click_frame X Y: a left click on frame pixel (X, Y).
click_frame() {
  frame_geometry
  xdotool mousemove $((FRAME_LEFT + $1 * FRAME_K + FRAME_K / 2)) $((FRAME_TOP + $2 * FRAME_K + FRAME_K / 2))
  xdotool click "${3:-1}"
}

# screenshot FILE: the frame alone, at its natural 640 x 480.
screenshot() {
  frame_geometry
  import -silent -window root "$E2E_DIR/screen.png"
  convert "$E2E_DIR/screen.png" -crop "$((640 * FRAME_K))x$((480 * FRAME_K))+$FRAME_LEFT+$FRAME_TOP" \
    +repage -sample 640x480 "$1"
}

# pixel FILE X Y: "r,g,b" of one pixel.
pixel() {
  convert "$1" -format "%[fx:int(255*u.p{$2,$3}.r)],%[fx:int(255*u.p{$2,$3}.g)],%[fx:int(255*u.p{$2,$3}.b)]" info:
}

# capture_audio FILE: sets CAPTURE_FIFO, a path for SDL_DISKAUDIOFILE whose sound goes to FILE
# (CAPTURE_FILE).
# The program closes its output after a quiet spell and opens it again when there is something
# to hear, and the disk driver would then start its file afresh; through this pipe every
# opening adds to the one capture. Read FILE whole only after end_capture.
capture_audio() {
  CAPTURE_FILE=$1
  CAPTURE_FIFO="$E2E_DIR/capture.fifo"
  mkfifo "$CAPTURE_FIFO"
  : >"$1"
  # Each opening ends with the end of its file; then the next one is waited for.
  (while cat "$CAPTURE_FIFO" && [ ! -e "$CAPTURE_FIFO.done" ]; do :; done) >>"$1" &
  CAPTURE_PID=$!
}

# end_capture: once the program has ended, waits until all it wrote is in the capture.
end_capture() {
  : >"$CAPTURE_FIFO.done"
  # Wakes the reader if it waits for another opening, until it has seen the end.
  while kill -0 "$CAPTURE_PID" 2>/dev/null; do
    python3 -c 'import os, sys
try:
    os.close(os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK))
except OSError:
    pass' "$CAPTURE_FIFO"
    sleep 0.1
  done
  wait "$CAPTURE_PID" || true
  CAPTURE_FIFO=
}

# wait_exit PID SECONDS: sets EXIT_CODE once the process has ended; false while it runs on.
wait_exit() {
  local i
  for i in $(seq $((${2:-5} * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then
      EXIT_CODE=0
      wait "$1" || EXIT_CODE=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# start_program [VAR=VALUE...] [ARG...]: starts $build/tornello with those variables and
# arguments, its output in out.log; sets PID and WIN once its window is up and has the focus.
start_program() {
  local vars=()
  while [[ ${1:-} =~ ^[A-Z_][A-Z0-9_]*= ]]; do
    vars+=("$1")
    shift
  done
  env "${vars[@]}" "$build/tornello" "$@" >"$E2E_DIR/out.log" 2>&1 &
  PID=$!
  E2E_PIDS+=("$PID")
  WIN=$(wait_window "Ovirel! Tornello" 30) || fail "no window came up: $(cat "$E2E_DIR/out.log")"
  xdotool windowfocus --sync "$WIN"
}

# quit_program [KEYS [SECONDS]]: the keys (Esc) to the program's window, which must be gone
# within SECONDS (3); the program must then end with exit code 0, and the sound capture, if any,
# is complete. The window is what the user waits for. After it the program only lets go of what
# it holds, and where it found no sound output, quitting SDL's ALSA driver waits for one more
# look of its device-watching thread, which SDL runs at the lowest priority: on a busy machine
# that has taken 4 s, so the end of the process has a limit only against a hang.
quit_program() {
  xdotool windowfocus --sync "$WIN" key "${1:-Escape}"
  wait_until "${2:-3}" "the window still there after ${1:-Escape}" window_gone
  wait_exit "$PID" 30 || fail "still running 30 s after ${1:-Escape}"
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after ${1:-Escape}"
  [ -z "${CAPTURE_FIFO:-}" ] || end_capture
}
window_gone() { ! xwininfo -id "$WIN" >/dev/null 2>&1; }

# start_window_manager: openbox of the test's own, with its defaults rather than a user's settings,
# up (a work area set) before anything else maps a window: a window mapped while it starts may be
# left unmanaged and unmapped.
start_window_manager() {
  export XDG_CONFIG_HOME="$E2E_DIR/config" XDG_CACHE_HOME="$E2E_DIR/cache"
  openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  local i
  for i in $(seq 100); do work_area && return 0; sleep 0.1; done
  fail "the window manager set no work area within 10 s: $(cat "$E2E_DIR/openbox.log")"
}
work_area() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; }

# start_sound_server [SINK_ARGS]: a user-mode PulseAudio of the test's own on a null sink named
# e2e (with SINK_ARGS added), answering within 5 s, in a runtime folder and home of the test's
# own; SOUND_SERVER is its PID.
start_sound_server() {
  export XDG_RUNTIME_DIR="$E2E_DIR/run" HOME="$E2E_DIR/home"
  mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --load="module-null-sink sink_name=e2e${1:+ $1}" --load=module-native-protocol-unix \
    >>"$E2E_DIR/pulse.log" 2>&1 &
  SOUND_SERVER=$!
  E2E_PIDS+=("$SOUND_SERVER")
  local i
  for i in $(seq 50); do server_up && return 0; sleep 0.1; done
  fail "the sound server did not start within 5 s: $(tail -3 "$E2E_DIR/pulse.log")"
}
server_up() { pactl info >/dev/null 2>&1; }

# wait_player: until playerctl finds the program on the session bus, within 5 s.
wait_player() {
  wait_until 5 "playerctl finds no player named tornello" player_listed
}
player_listed() { playerctl -l 2>/dev/null | grep -qx tornello; }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds;
# fails naming WHAT after SECONDS.
wait_until() {
  local limit=$1 what=$2 until
  shift 2
  until=$(($(date +%s%N) + ${limit%.*} * 1000000000))
  until "$@"; do
    [ "$(date +%s%N)" -lt "$until" ] || fail "$what: not within $limit s"
    sleep 0.1
  done
}

# wait_screen NAME SECONDS CONDITION [GEOMETRY]: screenshots of the frame (or of GEOMETRY,
# WxH+X+Y on the screen) into $E2E_DIR/NAME.png until CONDITION holds of one (a Python
# expression over lib/wait_for.py's names: track(2), lamp("Remain"), arm_moved("idle") > 300).
wait_screen() {
  frame_geometry
  python3 "$E2E_LIB/wait_for.py" screen "$E2E_DIR/$1.png" "$2" \
    "${4:-$((640 * FRAME_K))x$((480 * FRAME_K))+$FRAME_LEFT+$FRAME_TOP}" "$3" ||
    fail "the screen ($1.png) did not show $3 within $2 s"
}

# wait_sound SECONDS CONDITION: until CONDITION holds of the sound capture so far (a Python
# expression over lib/wait_for.py's names: seconds, disc_heard(path, 2), silent_tail(1)).
wait_sound() {
  python3 "$E2E_LIB/wait_for.py" sound "$CAPTURE_FILE" "$1" "$2" ||
    fail "the sound capture did not hold $2 within $1 s"
}

# noise_off: the needle-noise level down to 0, a press of PHONO NOISE LEVEL - at a time, each
# seen on the panel, so that the one audio stream carries the disc's samples unchanged but for
# the clicks of the buttons.
noise_off() {
  local level
  for level in 90 80 70 60 50 40 30 20 10 0; do
    click_frame 40 366
    wait_screen noise 10 "noise($level)"
  done
}
