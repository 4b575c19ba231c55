#!/usr/bin/env bash
# --window under a window manager on a 2560 x 1440 screen: three times the frame would fill the
# screen's height, leaving no room for the title bar, so the window is twice the frame, and the
# window with its borders lies inside the work area and shows the turntable.
SCREEN_W=2560 SCREEN_H=1440
. "$(dirname "$0")/lib/xsession.sh"
build=$(realpath "$1")
start_x

start_window_manager
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4) ||
  fail "the window manager sets no work area: $(cat "$E2E_DIR/openbox.log")"

start_program --window "$build/demo/demo.cue"
# xwininfo, since xdotool reports a reparented window's place off by its borders.
geometry() { xwininfo -id "$WIN" | sed -n "s/^ *$1: *//p"; }
# Framed with a title bar, and sized after it: a whole multiple of the frame.
framed() {
  read -r left right top bottom < <(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  WIDTH=$(geometry Width) HEIGHT=$(geometry Height)
  k=$((WIDTH / 640))
  [[ ${top:-0} =~ ^[0-9]+$ ]] && [ "$top" -gt 0 ] && [ "$k" -gt 0 ] &&
    [ "$WIDTH" = $((640 * k)) ] && [ "$HEIGHT" = $((480 * k)) ]
}
wait_until 10 "the window framed with a title bar, at a whole multiple of the frame" framed
X=$(geometry "Absolute upper-left X") Y=$(geometry "Absolute upper-left Y")

# The largest whole factor whose framed window fits the work area.
[ "$k" = 2 ] || fail "scale $k for a ${area_w}x$area_h work area and a $top-pixel title bar"
((X - left >= area_x && Y - top >= area_y)) || fail "the frame starts at $((X - left)),$((Y - top)), outside the work area"
((X + WIDTH + right <= area_x + area_w && Y + HEIGHT + bottom <= area_y + area_h)) ||
  fail "the framed window ends at $((X + WIDTH + right)),$((Y + HEIGHT + bottom)), outside the ${area_w}x$area_h work area"

# The whole frame is drawn at the new size: the panel's orange field and the platter's black
# below the middle, in frame pixels.
wait_screen frame 10 'drawn()' "${WIDTH}x$HEIGHT+$X+$Y"
[ "$(pixel "$E2E_DIR/frame.png" 23 300)" = "255,160,42" ] || fail "no turntable in the window"

quit_program
echo "windowed_work_area: twice the frame, framed inside the ${area_w}x$area_h work area"
