"""Checks desktop_pause_seek.sh: the capture against the two disc images, stretch by stretch,
the panel while paused and after the seek, the properties and the signals on the bus."""

import array
import sys

from frames import load_screenshot, onsets, pattern_shows, peaks, read_raw_stereo

run_dir, assets = sys.argv[1:3]
failures = []
BYTES_PER_SECOND = 176400
FRAME = 2352


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def common_length(a, a_at, b, b_at):
    """How many bytes from a_at in a equal those from b_at in b, in whole sample frames."""
    step, n = 1 << 16, 0
    while a_at + n < len(a) and b_at + n < len(b):
        m = min(step, len(a) - a_at - n, len(b) - b_at - n)
        if a[a_at + n:a_at + n + m] == b[b_at + n:b_at + n + m]:
            n += m
            continue
        while a[a_at + n] == b[b_at + n]:
            n += 1
        break
    return n - n % 4


def samples(data):
    values = array.array("h")
    values.frombytes(data)
    return values


cd = open(f"{run_dir}/stream.raw", "rb").read()
disc = open(f"{run_dir}/a/disc.bin", "rb").read()
other = open(f"{run_dir}/b/disc.bin", "rb").read()
held = float(open(f"{run_dir}/held.txt").read())

# 1. From the disc's start up to the pause.
first = cd.find(disc[:8192])
check(first >= 0, "the stream carries the disc from its start")
if first < 0:
    sys.exit(1)
paused_at = common_length(cd, first, disc, 0)
check(abs(paused_at / BYTES_PER_SECOND - held) < 0.2,
      f"the pause came {paused_at / BYTES_PER_SECOND:.2f} s into the disc, where the position "
      f"held ({held:.2f} s)")

# 2. After the spin-up the disc goes on from the sample frame after the last one heard before
# the pause: none heard again, none left out.
after = first + paused_at
probe = paused_at + FRAME
resumed = cd.find(disc[probe:probe + 8192], after)
check(resumed > after, "the stream carries the disc again after the pause")
if resumed > after:
    back = 0
    while resumed - back - 4 >= after and cd[resumed - back - 4:resumed - back] == \
            disc[probe - back - 4:probe - back]:
        back += 4
    resumed_from = probe - back
    start = resumed - back
    repeat = paused_at - resumed_from
    check(repeat == 0,
          f"play goes on with the sample frame after the last one heard ({repeat // 4} sample "
          f"frames heard again; the last before the pause {paused_at // 4 - 1}, the first after "
          f"{resumed_from // 4})")
    # The click of play, the last one heard while the disc was silent, begins the spin-up.
    rate, _, mono = read_raw_stereo(f"{run_dir}/stream.raw")
    clicks = [t for t in onsets(peaks(mono, rate), 0.01, 0.02)
              if after / BYTES_PER_SECOND + 0.5 < t < start / BYTES_PER_SECOND - 5.0]
    check(bool(clicks), "play sounds the click")
    if clicks:
        delay = start / BYTES_PER_SECOND - clicks[-1]
        check(5.9 < delay < 7.2, f"the disc goes on about 6.3 s after play ({delay:.2f} s)")
    second_len = common_length(cd, start, disc, resumed_from)
    check(second_len > 3 * BYTES_PER_SECOND,
          f"then the disc plays on unbroken ({second_len / BYTES_PER_SECOND:.2f} s)")
    seek_from = start + second_len

    # 3. position 20: the disc at 20 s into track 1, sample for sample.
    twenty = 20 * BYTES_PER_SECOND
    at20 = cd.find(disc[twenty:twenty + 8192], seek_from)
    check(at20 >= seek_from and at20 - seek_from < BYTES_PER_SECOND // 2,
          f"position 20 plays the disc from 20 s at once ({(at20 - seek_from) / 176400:.3f} s)")
    third_len = common_length(cd, at20, disc, twenty)
    check(third_len > 2 * BYTES_PER_SECOND,
          f"and on from there ({third_len / BYTES_PER_SECOND:.2f} s)")

    # 4. volume 0.5: the disc's samples at half, then as they are again.
    half_from = at20 + third_len
    disc_at = twenty + third_len
    full_again = None
    for probe_at in range(half_from, len(cd) - 8192, FRAME * 10):
        offset = disc_at + probe_at - half_from
        if cd[probe_at:probe_at + 8192] == disc[offset:offset + 8192]:
            full_again = probe_at
            break
    check(full_again is not None, "the disc's samples come back whole after volume 1.0")
    if full_again is not None:
        # The halved stretch, less a frame at each end for the moment the gain changed.
        got = samples(cd[half_from + FRAME:full_again - 2 * FRAME * 10])
        want = samples(disc[disc_at + FRAME:disc_at + FRAME + len(got) * 2])
        ratio = sum(abs(g) for g in got) / max(1, sum(abs(w) for w in want))
        seconds = len(got) / 2 / 44100
        check(seconds > 2 and abs(ratio - 0.5) < 0.005,
              f"volume 0.5 halves the disc's samples ({ratio:.4f} over {seconds:.2f} s)")
        check(all(abs(g - w * 0.5) <= 0.5 for g, w in zip(got, want)),
              "each halved sample is the disc's, halved and rounded")
        back_len = common_length(cd, full_again, disc, disc_at + full_again - half_from)
        check(back_len > 2 * BYTES_PER_SECOND,
              f"volume 1.0: the disc bit for bit ({back_len / BYTES_PER_SECOND:.2f} s)")

# 5. open-uri: the other disc, from its start, sample for sample.
found = cd.find(other[:8192], first)
check(found > first and cd[found:found + 2 * BYTES_PER_SECOND] == other[:2 * BYTES_PER_SECOND],
      "open-uri puts the other disc in, and play plays it")

# The panel: 0:08 (or thereabouts) held while paused, 0:2x after the seek, track 1 both times.
digits = f"{assets}/NumberL.bmp"


def shows(shot, value, y):
    return pattern_shows(shot, digits, value, 16, 30, y, (255, 0, 255))


paused = load_screenshot(f"{run_dir}/paused.png")
seconds_held = int(held)
check(shows(paused, seconds_held % 10, 117) and shows(paused, seconds_held // 10, 130)
      and shows(paused, 1, 178), f"the panel holds track 1 at 0:{seconds_held:02d} while paused")
seeked = load_screenshot(f"{run_dir}/seeked.png")
check(shows(seeked, 2, 130) and shows(seeked, 0, 147) and shows(seeked, 1, 178),
      "the panel shows track 1 at 0:2x after position 20")

props = open(f"{run_dir}/properties.txt").read()
print(props.strip())
types = [t for t in open(f"{run_dir}/desktop_types.txt").read().strip().split(";") if t]
check("CanSeek   variant       boolean true" in props.replace("\n", " ") or
      "CanSeek variant boolean true" in " ".join(props.split()), "CanSeek is true")
check("CanRaise variant boolean true" in " ".join(props.split()), "CanRaise is true")


def listed(name, before):
    words = props.split(name, 1)[1].split(before, 1)[0].split()
    return [w for w in words if w not in ("variant", "array", "[", "]")]


schemes = listed("SupportedUriSchemes", "SupportedMimeTypes")
check(schemes == ["file", "cdda"], f"the URI schemes are file and cdda ({schemes})")
mimes = listed("SupportedMimeTypes", "\n\n")
check(sorted(mimes) == sorted(types), f"the MIME types are the desktop entry's ({mimes})")

log = open(f"{run_dir}/signals.log").read()
signals = log.split("\nsignal ")[1:]
seeked_signals = [s for s in signals if "member=Seeked" in s]
check(any("int64 20000000" in s for s in seeked_signals),
      f"the seek to 20 s is announced ({len(seeked_signals)} Seeked signals)")
volume = [s for s in signals if '"Volume"' in s]
check(any("double 0.5" in s for s in volume) and any("double 1" in s for s in volume),
      f"each change of the volume is announced ({len(volume)})")
check(any('"Paused"' in s for s in signals), "the pause is announced")

sys.exit(1 if failures else 0)
