"""What the end-to-end checkers share: screenshots, the program's pictures, the panel's lamps
and digits at player/turntable_layout.h's places, sound captures and their levels and onsets,
and the checks' report."""

import array
import functools
import re
import struct
import subprocess
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[3]
FUCHSIA = (255, 0, 255)
SECOND = 176400  # bytes of 16-bit stereo at 44.1 kHz a second


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])


def load_screenshot(path):
    """Any picture ImageMagick reads, as RGB."""
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, ppm[pos + 1:pos + 1 + width * height * 3])


@functools.lru_cache(maxsize=None)
def load_bmp(path):
    """An 8-bit BMP as (width, height, colours, top-down indices)."""
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    colours = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i]) for i in range(256)]
    stride = (width + 3) & ~3
    rows = [data[offset + r * stride: offset + r * stride + width] for r in range(height)]
    return width, height, colours, rows[::-1]


def pattern_shows(screen, bmp_path, pattern, pattern_height, x, y, key):
    """True when every pixel of the pattern that is not the key colour is on the screen at
    (x, y). The unlit orange of the digit strips is shown as the base's own unlit colour."""
    width, _, colours, rows = load_bmp(str(bmp_path))
    shown = {(232, 136, 19): (237, 142, 27)}
    for py in range(pattern_height):
        row = rows[pattern * pattern_height + py]
        for px in range(width):
            colour = colours[row[px]]
            if colour == key or colour == (255, 12, 237):
                continue
            if screen.at(x + px, y + py) != shown.get(colour, colour):
                return False
    return True


def read_raw_stereo(path, rate=44100):
    """(rate, channels, mono samples) of raw 16-bit little-endian stereo, as SDL's disk driver
    writes it."""
    return rate, 2, mono(open(path, "rb").read())


def mono(data):
    """The louder channel of each sample pair of raw 16-bit stereo, from 0 to 1."""
    samples = array.array("h", data[:len(data) // 4 * 4])
    return [max(abs(samples[i]), abs(samples[i + 1])) / 32768 for i in range(0, len(samples), 2)]


def peaks(mono, rate, window=0.01):
    """Peak level of each window of the given length in seconds."""
    n = max(1, int(rate * window))
    return [max(mono[i:i + n]) for i in range(0, len(mono) - n + 1, n)]


def onsets(levels, window, threshold):
    """Times at which the level rises above the threshold."""
    times, previous = [], 0.0
    for i, level in enumerate(levels):
        if level > threshold >= previous:
            times.append(i * window)
        previous = level
    return times


def capture_levels(path):
    """(10 ms levels, onset times above 0.02) of a capture."""
    rate, _, mono = read_raw_stereo(path)
    levels = peaks(mono, rate)
    return levels, onsets(levels, 0.01, 0.02)


def layout_places(header=SOURCE / "player" / "turntable_layout.h"):
    """The frame places the program draws at: every Point of the layout, and each turned
    picture's point, by name without the k."""
    text = Path(header).read_text()
    places = {m[1]: (int(m[2]), int(m[3]))
              for m in re.finditer(r"constexpr Point k(\w+)\{(\d+), (\d+)\}", text)}
    places.update({m[1]: (int(m[2]), int(m[3]))
                   for m in re.finditer(r"constexpr Turned k(\w+)\{\{(\d+), (\d+)\}", text)})
    return places


PLACES = layout_places()


class Panel:
    """The panel's lit lamps and digits, read at the layout's places."""

    def __init__(self, assets=SOURCE / "assets"):
        self.assets = Path(assets)

    def digit(self, shot, place, value):
        """A large digit (NumberL, 16 rows a pattern) at a place such as "TrackUnits"."""
        x, y = PLACES[place]
        return pattern_shows(shot, self.assets / "NumberL.bmp", value, 16, x, y, FUCHSIA)

    def small_digit(self, shot, place, value):
        """A small digit (NumberS, 8 rows a pattern) of the noise level."""
        x, y = PLACES[place]
        return pattern_shows(shot, self.assets / "NumberS.bmp", value, 8, x, y, FUCHSIA)

    def lamp(self, shot, name):
        """A lamp ("Disk", "Total", "Remain"): it holds no key colour, so the whole picture
        must be on the screen."""
        path = self.assets / f"LED_{name}.bmp"
        x, y = PLACES[f"{name}Lamp"]
        return pattern_shows(shot, path, 0, load_bmp(str(path))[1], x, y, None)

    def track(self, shot, number):
        return self.digit(shot, "TrackUnits", number % 10)

    def time(self, shot, minutes, seconds):
        """Seconds units and tens, minutes units."""
        return (self.digit(shot, "SecondsUnits", seconds % 10)
                and self.digit(shot, "SecondsTens", seconds // 10)
                and self.digit(shot, "MinutesUnits", minutes % 10))

    def noise(self, shot, level):
        """The needle-noise level in tens, as its digits show it (tens only from 10 on)."""
        tens = [self.small_digit(shot, "NoiseTens", value) for value in range(1, 10)]
        return (self.small_digit(shot, "NoiseUnits", level % 10)
                and (tens[level // 10 % 10 - 1] if 10 <= level < 100 else not any(tens))
                and self.small_digit(shot, "NoiseHundreds", 10) == (level == 100))


def arm_moved(a, b):
    """Pixels that differ between two shots along the arm's tube at rest, below its pivot."""
    return sum(a.at(x, y) != b.at(x, y) for y in range(150, 380, 2) for x in range(490, 506))


def disc_start(stream, disc):
    """Where in the stream the disc's first sample lies (its leading silence counted), or
    None when the disc's first sound is not in it."""
    lead = next(i for i in range(0, len(disc) - 3, 4) if any(disc[i:i + 4]))
    found = stream.find(disc[lead:lead + 8192])
    return None if found < 0 else found - lead


def track_start(cue, number):
    """Byte offset in the BIN of a track's INDEX 01, from the cue sheet."""
    index = re.findall(r"INDEX 01 (\d\d):(\d\d):(\d\d)", open(cue).read())[number - 1]
    return ((int(index[0]) * 60 + int(index[1])) * 75 + int(index[2])) * 2352


def check_demo_disc_heard(check, capture, demo, action):
    """The demo disc in a capture in which only clicks join it: its first second sample for
    sample, about 6.3 s after the click of ACTION, then track 2 after a skip, silence after a
    stop."""
    stream = open(capture, "rb").read()
    disc = open(f"{demo}/demo.bin", "rb").read()
    start = disc_start(stream, disc)
    check(start is not None, "the stream carries the disc's first samples")
    if start is not None:
        check(start >= 0 and start % 4 == 0 and stream[start:start + SECOND] == disc[:SECOND],
              "the stream holds the disc's first second, sample for sample")
        _, times = capture_levels(capture)
        clicks = [t for t in times if t < start / SECOND - 5.0]
        check(bool(clicks), f"{action} sounds the click before the disc")
        if clicks:
            delay = start / SECOND - clicks[-1]
            check(5.9 < delay < 7.2, f"the disc starts about 6.3 s after {action} ({delay:.2f} s)")
    track2 = track_start(f"{demo}/demo.cue", 2)
    check(stream.find(disc[track2 + 88200:track2 + 88200 + 8192]) > 0,
          "after next track the stream carries track 2")
    tail = stream[-SECOND:]
    check(tail.count(0) == len(tail), "the stream is silent after the stop")


class Checks:
    """Each check printed as ok or FAIL; the exit code says whether all held."""

    def __init__(self):
        self.failures = []

    def __call__(self, condition, message):
        print(("ok   " if condition else "FAIL ") + message)
        if not condition:
            self.failures.append(message)
        return condition

    def exit(self):
        sys.exit(1 if self.failures else 0)
