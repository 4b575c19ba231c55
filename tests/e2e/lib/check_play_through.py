"""Checks the screenshots and the sound capture of play_through.sh: the one stream, in which the
effects and the CD are mixed."""

import re
import sys

from frames import load_bmp, load_screenshot, onsets, pattern_shows, peaks, read_raw_stereo

run_dir, assets, demo = sys.argv[1:4]
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


shots = {name: load_screenshot(f"{run_dir}/{name}.png")
         for name in ("idle", "playing", "track2", "remain", "stopped", "disc_elapsed",
                      "disc_remain")}
FUCHSIA = (255, 0, 255)


def digit(shot, value, x, y):
    return pattern_shows(shots[shot], f"{assets}/NumberL.bmp", value, 16, x, y, FUCHSIA)


def lamp(shot, name, x, y):
    """The lamps hold no key colour: the whole picture must be on the screen."""
    _, height, _, _ = load_bmp(f"{assets}/{name}.bmp")
    return pattern_shows(shots[shot], f"{assets}/{name}.bmp", 0, height, x, y, None)


def arm_region_changed(a, b):
    """Pixels that differ between two shots along the arm's tube at rest, below its pivot."""
    changed = 0
    for y in range(150, 380, 2):
        for x in range(490, 506):
            changed += shots[a].at(x, y) != shots[b].at(x, y)
    return changed


check(lamp("playing", "LED_Disk", 28, 81), "the disc lamp is lit while playing")
check(digit("playing", 1, 30, 178) and not digit("playing", 2, 30, 178),
      "the panel shows track 1 eight seconds after start")
check(arm_region_changed("idle", "playing") > 300, "the arm has swung in over the record")
check(digit("track2", 2, 30, 178), "next track shows track 2")
check(lamp("remain", "LED_Remain", 43, 81) and not lamp("track2", "LED_Remain", 43, 81),
      "the time-mode button lights the remain lamp")
check(arm_region_changed("idle", "stopped") < 40, "stop puts the arm back to rest")


def time_shows(shot, minutes, seconds):
    """The large digits: seconds units at y 117, tens at 130, minutes units at 147."""
    return (digit(shot, seconds % 10, 30, 117) and digit(shot, seconds // 10, 30, 130)
            and digit(shot, minutes % 10, 30, 147))


# The disc runs from track 1's start to the end of the BIN: its length in whole seconds.
track1 = re.findall(r"INDEX 01 (\d\d):(\d\d):(\d\d)", open(f"{demo}/demo.cue").read())[0]
track1_frame = (int(track1[0]) * 60 + int(track1[1])) * 75 + int(track1[2])
disc_seconds = (len(open(f"{demo}/demo.bin", "rb").read()) // 2352 - track1_frame) // 75
check(lamp("disc_elapsed", "LED_Total", 37, 81) and not lamp("disc_elapsed", "LED_Remain", 43, 81)
      and time_shows("disc_elapsed", 0, 0) and digit("disc_elapsed", 1, 30, 178),
      "elapsed on disc shows track 1 at 0:00 at rest after the stop")
check(lamp("disc_remain", "LED_Total", 37, 81) and lamp("disc_remain", "LED_Remain", 43, 81)
      and time_shows("disc_remain", disc_seconds // 60, disc_seconds % 60),
      f"remaining on disc shows the disc's length, {disc_seconds // 60}:{disc_seconds % 60:02}")

# The effects: the click at the press, the stylus about 4.3 s and the needle noise about
# 4.8 s after it, the noise running until the stop. The disc joins the noise from about 6.3 s,
# which only adds to the levels checked here.
rate, _, mono = read_raw_stereo(f"{run_dir}/stream.raw")
levels = peaks(mono, rate)
times = onsets(levels, 0.01, 0.02)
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

sys.exit(1 if failures else 0)
