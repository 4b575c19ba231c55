#!/usr/bin/env bash
# Starting on the emulated drive: without permission the program says how to get it; held by
# another program it says the drive is in use; an enhanced CD whose data session the desktop
# has mounted still plays, while a second copy of the program is refused; an empty drive comes
# up as an empty turntable that takes a disc put in later.
. "$(dirname "$0")/lib/xsession.sh"
. "$(dirname "$0")/lib/emulated_drive.sh"
build=$(realpath "$1")
assets=$(realpath "$2")/assets
mkdir -p "$E2E_DIR/cd" "$E2E_DIR/enhanced"
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/cd" 3 6 6
python3 "$(dirname "$0")/lib/make_disc.py" "$E2E_DIR/enhanced" 4 6 6 4d
drive_set disc "$E2E_DIR/cd/disc.cue"

# refused EXPECT ARGS...: the program ends at once with code 1 and says EXPECT.
refused() {
  local expect=$1 rc=0
  shift
  env -u DISPLAY LD_PRELOAD="$DRIVE_PRELOAD" timeout 10 "$build/tornello" "$@" \
    >/dev/null 2>"$E2E_DIR/err.log" || rc=$?
  [ "$rc" = 1 ] || fail "$*: exit code $rc, not 1"
  grep -qF "$expect" "$E2E_DIR/err.log" || fail "$*: no '$expect' in: $(cat "$E2E_DIR/err.log")"
}

drive_set denied yes
refused "/dev/sr0: Permission denied (to use the drive, add your user to the cdrom group"
refused "/dev/sr0: Permission denied (to use the drive, add your user to the cdrom group" /dev/sr0
drive_set denied
drive_set busy holder
refused "/dev/sr0: the drive is in use by another program"
drive_set busy

start_x
# An enhanced CD, its data session mounted by the desktop.
drive_set disc "$E2E_DIR/enhanced/disc.cue"
drive_set busy mounted
capture_audio "$E2E_DIR/cd.raw"
start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$CAPTURE_FIFO" LD_PRELOAD="$DRIVE_PRELOAD"
wait_screen enhanced 30 'disc_shown()'
refused "/dev/sr0: the drive is in use by another program"
noise_off  # the disc's samples alone in the stream
click_frame 557 437  # START/STOP
wait_sound 40 "disc_heard('$E2E_DIR/enhanced/disc.bin', 1)"
quit_program Escape 5
drive_set busy

# An empty drive at start-up, a disc put in later.
drive_set disc none
start_program LD_PRELOAD="$DRIVE_PRELOAD"
wait_screen empty 30 'drawn() and no_disc_shown()'
drive_set disc "$E2E_DIR/cd/disc.cue"
wait_screen inserted 10 'disc_shown()'
quit_program Escape 5

python3 - "$E2E_LIB" "$assets" "$E2E_DIR" <<'PY' || fail "see above"
import sys
sys.path.insert(0, sys.argv[1])
from drive_screen import DriveScreen
from frames import Checks, load_screenshot
screen = DriveScreen(sys.argv[2])
shot = {name: load_screenshot(f"{sys.argv[3]}/{name}.png") for name in ("enhanced", "empty", "inserted")}
check = Checks()
check(screen.disc_shown(shot["enhanced"]), "the enhanced CD beside its mounted data session shows")
check(open(f"{sys.argv[3]}/enhanced/disc.bin", "rb").read()[:176400]
      in open(f"{sys.argv[3]}/cd.raw", "rb").read(), "and its first audio track plays")
check(screen.no_disc_shown(shot["empty"]), "an empty drive at start-up: an empty turntable")
check(screen.disc_shown(shot["inserted"]), "a disc put in later shows")
check.exit()
PY
echo "drive_start_up: clear errors, a mounted data session shared, an empty drive filled later"
