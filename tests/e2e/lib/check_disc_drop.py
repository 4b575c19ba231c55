"""Checks the screenshots and the CD capture of disc_drop.sh."""

import sys

from frames import load_bmp, load_screenshot, pattern_shows

run_dir, assets, demo, third_index = sys.argv[1:5]
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


shots = {name: load_screenshot(f"{run_dir}/{name}.png")
         for name in ("idle", "first", "dropped", "second", "kept")}


def digit(shot, value):
    return pattern_shows(shots[shot], f"{assets}/NumberL.bmp", value, 16, 30, 178, (255, 0, 255))


def disc_lamp(shot):
    _, height, _, _ = load_bmp(f"{assets}/LED_Disk.bmp")
    return pattern_shows(shots[shot], f"{assets}/LED_Disk.bmp", 0, height, 28, 81, None)


def arm_moved(a, b):
    """Pixels that differ along the arm's tube at rest, below its pivot."""
    return sum(shots[a].at(x, y) != shots[b].at(x, y)
               for y in range(150, 380, 2) for x in range(490, 506))


check(arm_moved("idle", "first") > 300, "the arm is over the first disc before the drop")
check(arm_moved("idle", "dropped") < 40, "after the drop the arm is back at rest, as after STOP")
check(digit("dropped", 1) and disc_lamp("dropped"), "the new disc stands at track 1")
check(digit("second", 1) and arm_moved("idle", "second") > 300, "START plays the new disc")
check(arm_moved("idle", "kept") > 300 and disc_lamp("kept"),
      "after a drop of what is no disc the turntable plays on")

# The new disc's first second, which is the demo disc's third track: heard after the second
# start, and still going on after the bad drop.
minutes, seconds, frames = (int(p) for p in third_index.split(":"))
offset = ((minutes * 60 + seconds) * 75 + frames) * 2352
disc = open(f"{demo}/demo.bin", "rb").read()
cd = open(f"{run_dir}/cd.raw", "rb").read()
check(cd.find(disc[offset + 44100:offset + 44100 + 8192]) >= 0,
      "the CD output carries the dropped disc's first track")
later = disc[offset + 44100 * 4 * 3:offset + 44100 * 4 * 3 + 8192]
check(cd.find(later) >= 0, "the dropped disc plays on past the bad drop")
sys.exit(1 if failures else 0)
