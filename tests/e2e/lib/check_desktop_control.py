"""Checks the screenshots, the sound capture and the bus signals of desktop_control.sh: the one
stream, in which only the clicks join the disc (the needle noise is turned down)."""

import sys

from frames import Checks, Panel, check_demo_disc_heard, load_screenshot

run_dir, assets, demo, second_title = sys.argv[1:5]
check = Checks()
panel = Panel(assets)
shots = {name: load_screenshot(f"{run_dir}/{name}.png") for name in ("playing", "track2", "stopped")}

check(panel.track(shots["playing"], 1) and not panel.track(shots["playing"], 2),
      "the panel shows track 1 after play")
check(panel.track(shots["track2"], 2), "the panel shows track 2 after next")
check(panel.track(shots["stopped"], 1), "the panel shows track 1 after stop")

# The click of the START/STOP button goes with play, as a press on it would give; the disc
# follows about 6.3 s later, sample for sample.
check_demo_disc_heard(check, f"{run_dir}/stream.raw", demo, "play")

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

check.exit()
