"""Checks the screenshots, the sound capture and the bus signals of desktop_control.sh: the one
stream, in which only the clicks join the disc (the needle noise is turned down)."""

import re
import sys

from frames import load_screenshot, onsets, pattern_shows, peaks, read_raw_stereo

run_dir, assets, demo, second_title = sys.argv[1:5]
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


shots = {name: load_screenshot(f"{run_dir}/{name}.png") for name in ("playing", "track2", "stopped")}


def digit(shot, value):
    return pattern_shows(shots[shot], f"{assets}/NumberL.bmp", value, 16, 30, 178, (255, 0, 255))


check(digit("playing", 1) and not digit("playing", 2), "the panel shows track 1 after play")
check(digit("track2", 2), "the panel shows track 2 after next")
check(digit("stopped", 1), "the panel shows track 1 after stop")

# The click of the START/STOP button goes with play, as a press on it would give; the disc
# follows about 6.3 s later, sample for sample.
cd = open(f"{run_dir}/stream.raw", "rb").read()
disc = open(f"{demo}/demo.bin", "rb").read()
lead = next(i for i in range(0, len(disc) - 3, 4) if any(disc[i:i + 4]))
found = cd.find(disc[lead:lead + 8192])
check(found >= 0, "the stream carries the disc")
if found >= 0:
    start = found - lead
    check(start >= 0 and start % 4 == 0 and cd[start:start + 44100 * 4] == disc[:44100 * 4],
          "the stream holds the disc's first second, sample for sample")
    rate, _, mono = read_raw_stereo(f"{run_dir}/stream.raw")
    clicks = [t for t in onsets(peaks(mono, rate), 0.01, 0.02) if t < start / 176400 - 5.0]
    check(bool(clicks), "play sounds the click")
    if clicks:
        delay = start / 176400 - clicks[-1]
        check(5.9 < delay < 7.2, f"the disc starts about 6.3 s after play ({delay:.2f} s)")
cue = open(f"{demo}/demo.cue").read()
index = re.findall(r"INDEX 01 (\d\d):(\d\d):(\d\d)", cue)[1]
track2 = ((int(index[0]) * 60 + int(index[1])) * 75 + int(index[2])) * 2352
check(cd.find(disc[track2 + 88200:track2 + 88200 + 8192]) > 0,
      "after next the stream carries track 2")
tail = cd[-44100 * 4:]
check(tail.count(0) == len(tail), "the stream is silent after stop")

# Every signal dbus-monitor saw, each with its body.
log = open(f"{run_dir}/signals.log").read()
signals = [s for s in log.split("\nsignal ")[1:] if "member=PropertiesChanged" in s]
status = [s for s in signals if '"PlaybackStatus"' in s]
check(any('"Playing"' in s for s in status) and any('"Stopped"' in s for s in status),
      f"PlaybackStatus changes are announced ({len(status)} signals)")
check(any('"Metadata"' in s and f'"{second_title}"' in s for s in signals),
      "the change to track 2 is announced with its title")

# The method calls about the screensaver and the portal's inhibit, as dbus-monitor saw them.
calls = open(f"{run_dir}/inhibit.log").read().split("\nmethod call ")[1:]
check(not any("interface=org.freedesktop.ScreenSaver" in c for c in calls),
      "no screensaver inhibit is asked for")
inhibits = [c for c in calls if "member=Inhibit" in c]
closes = [c for c in calls if "member=Close" in c]
check(len(inhibits) == 1 and "uint32 4" in inhibits[0],
      f"one portal inhibit of suspend (flag 4) on the bus ({len(inhibits)})")
check(len(closes) == 1 and calls.index(closes[0]) > calls.index(inhibits[0]) if inhibits else False,
      "the inhibit's request is closed after it")

sys.exit(1 if failures else 0)
