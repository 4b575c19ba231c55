"""Checks the screenshots and the sound capture of play_through.sh: the one stream, in which the
effects and the CD are mixed."""

import array
import sys
import wave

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

# The effects. The timeline counts whole 100 ms intervals from the press and drops what is left
# over at each tick: the stylus sounds at the tick that brings the count to 43, the needle noise
# at 48, and the disc is asked for at 63. A late tick delays all that follows, so the bounds come
# from the frames the program showed (frame_times: one a tick while the label turns):
# - at the latest: each tick counts at least one, so the stylus sounds by the 43rd frame;
# - at the earliest: 43 intervals from the tick before the press, which came at most one tick's
#   spacing before it, and the click sounded by the first frame.
# The server's times come after the program's (more so when the server is slow), which only
# widens the bounds. Measured in the stream, each sound may wait one output period, onsets are
# read in 10 ms windows, and SDL's disk output, waiting whole milliseconds for its 23.2 ms
# periods, may run 1% fast.
levels, times = capture_levels(f"{run_dir}/stream.raw")
check(len(times) > 0, "the stream carries sound")
click = times[0] if times else 0.0
frame_lines = [line.split() for line in open(f"{run_dir}/frames.txt") if " " in line]
presses = [int(ms) for kind, ms in frame_lines if kind == "press"]
press = presses[0] if presses else 0
frames = []
for ms in (int(ms) - press for kind, ms in frame_lines if kind == "frame" and int(ms) > press):
    # One frame reaches the server as several requests; ticks are 100 ms apart, and two taken
    # for one only widen the bounds.
    if not frames or ms - frames[-1] > 50:
        frames.append(ms)
check(len(presses) > 0 and len(frames) >= 63, f"63 frames shown after the press ({len(frames)})")
frames = [ms / 1000 for ms in frames] + [float("inf")] * 63
spacing = max(b - a for a, b in zip(frames[:63], frames[1:63]))
slack = 1024 / 44100 + 0.01


def bounds(intervals, frame):
    """When, after the click, the sound due after that many intervals may start."""
    return (intervals / 10 - spacing - frames[0] - slack, frames[frame - 1] * 1.01 + slack)


def lead_in(name):
    """Seconds from the start of one of the program's sounds to its onset."""
    sound = wave.open(f"{assets}/{name}.wav")
    data = array.array("h", sound.readframes(sound.getnframes()))
    first = next(i for i, v in enumerate(data) if abs(v) / 32768 > 0.02)
    return first // sound.getnchannels() / sound.getframerate()


stylus_low, stylus_high = bounds(43, 43)
after_click = [t - click for t in times if t - click > 0.2]
stylus = after_click[0] - lead_in("ArmDown") if after_click else 0.0
check(stylus_low <= stylus <= stylus_high,
      f"the stylus sounds 43 intervals after the press: {stylus:.3f} s after the click, "
      f"within {stylus_low:.3f}-{stylus_high:.3f} s (frames {frames[0]:.3f}, 43rd "
      f"{frames[42]:.3f} s after the press, {spacing:.3f} s apart at most)")
quiet_before = max(levels[int((click + 0.2) / 0.01):int((click + stylus) / 0.01)], default=1)
check(quiet_before < 0.02, f"nothing sounds between the click and the stylus ({quiet_before:.3f})")
noise_low, noise_high = bounds(48, 48)
# The noise runs on without a gap from where it starts; the stylus before it has ended by then.
noise_from = next((i * 0.01 - click for i in range(int((click + stylus) / 0.01), len(levels))
                   if min(levels[i:i + 50], default=0) > 0.002), 0.0)
check(noise_low <= noise_from <= noise_high,
      f"the needle noise starts 48 intervals after the press: {noise_from:.3f} s after the click, "
      f"within {noise_low:.3f}-{noise_high:.3f} s")
noise_at = round((click + noise_from) / 0.01)
noise = levels[noise_at:noise_at + 250]
blocks = [max(noise[i:i + 10]) for i in range(0, len(noise) - 9, 10)]
check(len(blocks) == 25 and min(blocks) > 0.002, "the needle noise runs on for 2.5 s")
# The noise alone, before the disc can have begun; then the disc, louder.
disc_low, disc_high = bounds(63, 63)
noise_level = max(levels[noise_at:int((click + disc_low) / 0.01)], default=0)
disc_from = next((i * 0.01 - click for i in range(int((click + disc_low) / 0.01), len(levels))
                  if levels[i] > 2 * noise_level), float("inf"))
# The disc is asked for at the 63rd interval and heard within 1.5 s, as its first read arrives.
check(disc_from <= disc_high + 1.5,
      f"the disc is heard over the noise ({noise_level:.3f}) from {disc_from:.3f} s after the click, "
      f"asked for within {disc_low:.3f}-{disc_high:.3f} s")
# After the stop only the clicks of the display button sound: no noise, no disc.
tail = levels[-300:]
sounding = sum(1 for level in tail if level > 0)
check(len(tail) == 300 and sounding < 30,
      f"after the stop only the clicks sound ({sounding} of the last 300 windows)")

check.exit()
