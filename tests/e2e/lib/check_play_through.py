"""Checks the screenshots and the sound capture of play_through.sh: the one stream, in which the
effects and the CD are mixed."""

import sys

from frames import Checks, Panel, arm_moved, capture_levels, load_screenshot, track_start

run_dir, assets, demo = sys.argv[1:4]
check = Checks()
panel = Panel(assets)
shots = {name: load_screenshot(f"{run_dir}/{name}.png")
         for name in ("idle", "playing", "track2", "remain", "stopped", "disc_elapsed",
                      "disc_remain")}
track = lambda shot, value: panel.track(shots[shot], value)
lamp = lambda shot, name: panel.lamp(shots[shot], name)
time_shows = lambda shot, minutes, seconds: panel.time(shots[shot], minutes, seconds)
arm_region_changed = lambda a, b: arm_moved(shots[a], shots[b])

check(lamp("playing", "Disk"), "the disc lamp is lit while playing")
check(track("playing", 1) and not track("playing", 2),
      "the panel shows track 1 eight seconds after start")
check(arm_region_changed("idle", "playing") > 300, "the arm has swung in over the record")
check(track("track2", 2), "next track shows track 2")
check(lamp("remain", "Remain") and not lamp("track2", "Remain"),
      "the time-mode button lights the remain lamp")
check(arm_region_changed("idle", "stopped") < 40, "stop puts the arm back to rest")

# The disc runs from track 1's start to the end of the BIN: its length in whole seconds.
track1_frame = track_start(f"{demo}/demo.cue", 1) // 2352
disc_seconds = (len(open(f"{demo}/demo.bin", "rb").read()) // 2352 - track1_frame) // 75
check(lamp("disc_elapsed", "Total") and not lamp("disc_elapsed", "Remain")
      and time_shows("disc_elapsed", 0, 0) and track("disc_elapsed", 1),
      "elapsed on disc shows track 1 at 0:00 at rest after the stop")
check(lamp("disc_remain", "Total") and lamp("disc_remain", "Remain")
      and time_shows("disc_remain", disc_seconds // 60, disc_seconds % 60),
      f"remaining on disc shows the disc's length, {disc_seconds // 60}:{disc_seconds % 60:02}")

# The effects: the click at the press, the stylus about 4.3 s and the needle noise about
# 4.8 s after it, the noise running until the stop. The disc joins the noise from about 6.3 s,
# which only adds to the levels checked here.
levels, times = capture_levels(f"{run_dir}/stream.raw")
check(len(times) > 0, "the stream carries sound")
click = times[0] if times else 0.0
arm_down = [t - click for t in times if 3.9 < t - click < 5.0]
check(bool(arm_down) and 4.0 < arm_down[0] < 4.8,
      f"the stylus lands about 4.3 s after the click ({arm_down[:1]})")
quiet_before = max(levels[int((click + 0.2) / 0.01):int((click + 4.0) / 0.01)], default=1)
check(quiet_before < 0.02, f"nothing sounds between the click and the stylus ({quiet_before:.3f})")
noise = levels[int((click + 5.0) / 0.01):int((click + 7.5) / 0.01)]
blocks = [max(noise[i:i + 10]) for i in range(0, len(noise) - 9, 10)]
check(bool(blocks) and min(blocks) > 0.002, "the needle noise runs on from about 4.8 s")
disc_level = max(levels[int((click + 7.0) / 0.01):int((click + 7.8) / 0.01)], default=0)
noise_level = max(levels[int((click + 5.0) / 0.01):int((click + 6.0) / 0.01)], default=0)
check(disc_level > 2 * noise_level,
      f"the disc is heard over the noise from about 6.3 s ({disc_level:.3f} against {noise_level:.3f})")
# After the stop only the clicks of the display button sound: no noise, no disc.
tail = levels[-300:]
sounding = sum(1 for level in tail if level > 0)
check(len(tail) == 300 and sounding < 30,
      f"after the stop only the clicks sound ({sounding} of the last 300 windows)")

check.exit()
