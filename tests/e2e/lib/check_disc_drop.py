"""Checks the screenshots and the CD capture of disc_drop.sh."""

import sys

from frames import Checks, Panel, arm_moved, load_screenshot

run_dir, assets, demo, third_index = sys.argv[1:5]
check = Checks()
panel = Panel(assets)
shots = {name: load_screenshot(f"{run_dir}/{name}.png")
         for name in ("idle", "first", "dropped", "second", "kept")}
moved = lambda a, b: arm_moved(shots[a], shots[b])
track = lambda shot, value: panel.track(shots[shot], value)
disc_lamp = lambda shot: panel.lamp(shots[shot], "Disk")

check(moved("idle", "first") > 300, "the arm is over the first disc before the drop")
check(moved("idle", "dropped") < 40, "after the drop the arm is back at rest, as after STOP")
check(track("dropped", 1) and disc_lamp("dropped"), "the new disc stands at track 1")
check(track("second", 1) and moved("idle", "second") > 300, "START plays the new disc")
check(moved("idle", "kept") > 300 and disc_lamp("kept"),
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
check.exit()
