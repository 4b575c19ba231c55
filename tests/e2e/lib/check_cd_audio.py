"""Checks the stream of cd_audio_exact.sh: the disc's own samples, from track 1 about 6.3 s
after the start button's click, then from track 2 after the skip, and silence after the stop."""

import re
import sys

from frames import onsets, peaks, read_raw_stereo

stream_path, demo = sys.argv[1:3]
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


stream = open(stream_path, "rb").read()
disc = open(f"{demo}/demo.bin", "rb").read()
lead = next(i for i in range(0, len(disc) - 1, 4) if any(disc[i:i + 4]))
found = stream.find(disc[lead:lead + 8192])
check(found >= 0, "the stream carries the disc's first samples")
if found >= 0:
    start = found - lead
    check(start >= 0 and start % 4 == 0 and stream[start:start + 44100 * 4] == disc[:44100 * 4],
          "the stream holds the disc's first second, sample for sample")
    rate, _, mono = read_raw_stereo(stream_path)
    levels = peaks(mono, rate)
    clicks = [t for t in onsets(levels, 0.01, 0.02) if t < start / 176400 - 5.0]
    check(bool(clicks), "the start button's click is heard before the disc")
    if clicks:
        delay = start / 176400 - clicks[-1]
        check(5.9 < delay < 7.2, f"the disc starts about 6.3 s after the press ({delay:.2f} s)")
cue = open(f"{demo}/demo.cue").read()
index = re.findall(r"INDEX 01 (\d\d):(\d\d):(\d\d)", cue)[1]
track2 = ((int(index[0]) * 60 + int(index[1])) * 75 + int(index[2])) * 2352
check(stream.find(disc[track2 + 88200:track2 + 88200 + 8192]) > 0,
      "after next track the stream carries track 2")
tail = stream[-44100 * 4:]
check(tail.count(0) == len(tail), "the stream is silent after the stop")

sys.exit(1 if failures else 0)
