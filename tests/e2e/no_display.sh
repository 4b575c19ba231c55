#!/usr/bin/env bash
# With no display at all (no X server, no Wayland), or one named that does not answer, a good
# disc image still ends the program at once with exit code 1 and says why, rather than playing
# nowhere; a driver that shows nothing still serves when chosen on purpose.
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
disc=$build/demo/demo.cue
[ -f "$disc" ] || fail "no demo disc at $disc"

start=$SECONDS
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 \
  "$build/tornello" "$disc" >"$E2E_DIR/out.log" 2>"$E2E_DIR/err.log" || rc=$?
[ "$rc" = 1 ] || fail "exit code $rc, not 1"
[ $((SECONDS - start)) -le 5 ] || fail "took $((SECONDS - start)) s"
grep -q "tornello: cannot start the display: there is no display" "$E2E_DIR/err.log" ||
  fail "no word of the display in: $(cat "$E2E_DIR/err.log")"

# Left to find its own sound output, with or without a runtime folder, the one line is all
# that is said: no library is reached before the display is found missing.
mkdir -p "$E2E_DIR/runtime"
for runtime in "" "$E2E_DIR/runtime"; do
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER \
    XDG_RUNTIME_DIR="$runtime" timeout 20 "$build/tornello" "$disc" >"$E2E_DIR/out.log" \
    2>"$E2E_DIR/err.log" || rc=$?
  [ "$rc" = 1 ] || fail "exit code $rc, not 1"
  [ "$(wc -l <"$E2E_DIR/err.log")" = 1 ] && grep -q "cannot start the display" "$E2E_DIR/err.log" ||
    fail "with XDG_RUNTIME_DIR='$runtime' more is said than the display's fault: $(cat "$E2E_DIR/err.log")"
done

# A display that is named but does not answer is named in the message.
unused=4242
while [ -e "/tmp/.X11-unix/X$unused" ]; do unused=$((unused + 1)); done
rc=0
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$unused" SDL_AUDIODRIVER=dummy \
  timeout 20 "$build/tornello" "$disc" >/dev/null 2>"$E2E_DIR/err.log" || rc=$?
[ "$rc" = 1 ] || fail "with DISPLAY=:$unused: exit code $rc, $(cat "$E2E_DIR/err.log")"
grep -q "tornello: cannot start the display: the display does not answer (DISPLAY=:$unused)" \
  "$E2E_DIR/err.log" || fail "no word of DISPLAY=:$unused in: $(cat "$E2E_DIR/err.log")"

rc=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  timeout 3 "$build/tornello" "$disc" >/dev/null 2>"$E2E_DIR/err.log" || rc=$?
[ "$rc" = 124 ] || fail "with the offscreen driver chosen: exit code $rc, $(cat "$E2E_DIR/err.log")"
echo "no_display: says so and ends with 1, names a display that does not answer; a chosen offscreen driver runs"
