"""Reading screenshots, the program's pictures and its sound captures for the end-to-end tests."""

import array
import struct
import subprocess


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
    width, _, colours, rows = load_bmp(bmp_path)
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
    data = open(path, "rb").read()
    samples = array.array("h", data[:len(data) // 4 * 4])
    mono = [max(abs(samples[i]), abs(samples[i + 1])) / 32768 for i in range(0, len(samples), 2)]
    return rate, 2, mono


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
