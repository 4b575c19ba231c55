"""Waits, with a limit, until a condition holds of the screen or of the sound capture; for
xsession.sh's wait_screen and wait_sound. The condition is a Python expression over the names
below, tried again every tenth of a second; exit code 1 when the limit passes first.

  wait_for.py screen SHOT SECONDS GEOMETRY CONDITION: screenshots of GEOMETRY (WxH+X+Y of the
    root window), scaled to 640 x 480, into SHOT until CONDITION holds of one; SHOT then holds it.
  wait_for.py sound CAPTURE SECONDS CONDITION: until CONDITION holds of the capture so far."""

import array
import os
import subprocess
import sys
import time

from frames import (PLACES, SECOND, Panel, arm_moved, load_screenshot, mono, peaks,
                    track_start)
from drive_screen import DriveScreen


def take(shot_path, geometry):
    screen = shot_path + ".root.png"
    subprocess.run(["import", "-silent", "-window", "root", screen], check=True)
    subprocess.run(["convert", screen, "-crop", geometry, "+repage", "-sample", "640x480",
                    shot_path], check=True)
    return load_screenshot(shot_path)


def screen_names(shot, folder):
    panel = Panel()
    drive = DriveScreen(panel.assets)
    other = lambda name: load_screenshot(os.path.join(folder, f"{name}.png"))
    return {
        # The panel's orange field: the frame is drawn.
        "drawn": lambda: shot.at(23, 300) == (255, 160, 42),
        "track": lambda number: panel.track(shot, number),
        "digit": lambda place, value: panel.digit(shot, place, value),
        "lamp": lambda name: panel.lamp(shot, name),
        "time": lambda minutes, seconds: panel.time(shot, minutes, seconds),
        "noise": lambda level: panel.noise(shot, level),
        "arm_moved": lambda name: arm_moved(other(name), shot),
        "differs": lambda name: other(name).rgb != shot.rgb,
        "disc_shown": lambda: drive.disc_shown(shot),
        "no_disc_shown": lambda: drive.no_disc_shown(shot),
        "record": lambda: drive.record(shot),
        "place": PLACES,
    }


def sound_names(stream):
    whole = len(stream) // 4 * 4  # a write may be in the middle of a sample pair

    def tail(seconds):
        """The last `seconds` of whole sample pairs, or None while the capture is shorter."""
        size = int(seconds * SECOND) // 4 * 4
        return stream[whole - size:whole] if whole >= size else None

    def disc_heard(path, seconds, offset=0):
        """The capture has reached `seconds` past byte `offset` of the disc image at `path`: it
        holds the 8192 bytes of the disc that end there."""
        end = offset + int(seconds * SECOND) // 4 * 4
        with open(path, "rb") as disc:
            disc.seek(end - 8192)
            needle = disc.read(8192)
        if not any(needle):
            raise ValueError(f"{path} is silent before byte {end}: no place to know it by")
        return stream.find(needle) >= 0

    def after_first_sound(seconds):
        """The capture holds `seconds` after its first 10 ms window above 0.02 (the first
        onset), read only up to that window: the waits must not take the processor from the
        program they watch."""
        samples = array.array("h", stream[:whole])
        window = 441 * 2
        # The windows before the first sample that is not zero are silent: skipped at C speed.
        first = (whole - len(stream[:whole].lstrip(b"\0"))) // 2 // window * window
        for start in range(first, len(samples) - window + 1, window):
            chunk = samples[start:start + window]
            if max(max(chunk), -min(chunk)) / 32768 > 0.02:
                return whole // 4 >= start // 2 + int(seconds * 44100)
        return False

    def blocks(seconds):
        """The peak of each 100 ms block of the last `seconds`, or None."""
        data = tail(seconds)
        if data is None:
            return None
        levels = peaks(mono(data), 44100)
        return [max(levels[i:i + 10]) for i in range(0, len(levels) - 9, 10)]

    def loud_tail(seconds, level):
        """Every 100 ms block of the last `seconds` peaks above `level`."""
        found = blocks(seconds)
        return bool(found) and min(found) > level

    def quiet_tail(seconds, level):
        """Every 100 ms block of the last `seconds` peaks below `level`."""
        found = blocks(seconds)
        return bool(found) and max(found) < level

    return {
        "seconds": len(stream) / SECOND,
        "loud_tail": loud_tail,
        "quiet_tail": quiet_tail,
        "disc_heard": disc_heard,
        "after_first_sound": after_first_sound,
        "track_start": track_start,
        "silent_tail": lambda seconds: tail(seconds) is not None and not any(tail(seconds)),
    }


def main():
    kind, path, limit = sys.argv[1], sys.argv[2], float(sys.argv[3])
    until = time.monotonic() + limit
    while True:
        if kind == "screen":
            geometry, condition = sys.argv[4], sys.argv[5]
            names = screen_names(take(path, geometry), os.path.dirname(path))
        else:
            condition = sys.argv[4]
            names = sound_names(open(path, "rb").read())
        if eval(condition, {}, names):
            return 0
        if time.monotonic() > until:
            return 1
        time.sleep(0.1)


sys.exit(main())
