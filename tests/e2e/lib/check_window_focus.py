"""Checks the effects capture of window_focus.sh against the moments the script noted."""

import sys

from frames import onsets, peaks, read_wave

path = sys.argv[1]
t0, other, minimised, restored, end = (float(t) for t in sys.argv[2:7])
rate, _, mono = read_wave(path)
levels = peaks(mono, rate)
times = onsets(levels, 0.01, 0.02)
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


check(bool(times), "the click is heard")
# The capture's time of the script's moment t: the click sounds at the press, t0.
offset = (times[0] if times else 0.0) - t0


def loudest(a, b):
    """Peak level over the script's moments a to b, 0.3 s kept clear of either end."""
    return max(levels[int((a + offset + 0.3) / 0.01):int((b + offset - 0.3) / 0.01)], default=0)


def quietest_block(a, b):
    """The lowest 100 ms peak over a to b: the noise runs without a gap."""
    window = levels[int((a + offset + 0.3) / 0.01):int((b + offset - 0.3) / 0.01)]
    return min((max(window[i:i + 10]) for i in range(0, len(window) - 9, 10)), default=0)


check(quietest_block(other, minimised) > 0.002,
      f"the needle noise plays on beside the other window ({quietest_block(other, minimised):.4f})")
check(loudest(minimised, restored) < 0.001,
      f"minimised, the noise is silent ({loudest(minimised, restored):.4f})")
check(quietest_block(restored, end) > 0.002,
      f"restored, the noise plays again ({quietest_block(restored, end):.4f})")
sys.exit(1 if failures else 0)
