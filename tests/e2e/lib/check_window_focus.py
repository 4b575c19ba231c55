"""Checks the stream captured by window_focus.sh (a silent disc: the effects alone) against the
moments the script noted. The disk driver's clock drifts from the script's over a run, so the
check goes by the lengths of the noise and of the silence, not by absolute times."""

import sys

from frames import Checks, capture_levels

path = sys.argv[1]
t0, other, minimised, restored, end = (float(t) for t in sys.argv[2:7])
levels, times = capture_levels(path)
check = Checks()

check(bool(times), "the click is heard")
click = times[0] if times else 0.0
# 100 ms blocks from the needle noise's start, about 4.8 s after the click (later under load),
# to the end.
blocks = [max(levels[i:i + 10]) for i in range(int((click + 5.0) / 0.01), len(levels) - 9, 10)]
while blocks and blocks[0] <= 0.002:
    blocks.pop(0)
runs = []  # [noisy, blocks, loudest]
for level in blocks:
    noisy = level > 0.002
    if runs and runs[-1][0] == noisy:
        runs[-1][1] += 1
        runs[-1][2] = max(runs[-1][2], level)
    else:
        runs.append([noisy, 1, level])
shape = [(noisy, n / 10) for noisy, n, _ in runs]
check(len(runs) in (3, 4) and runs[0][0] and not runs[1][0] and runs[2][0],
      f"noise, then silence, then noise again ({shape})")
if len(runs) >= 3:
    check(runs[0][1] / 10 > minimised - other - 0.5,
          f"the needle noise plays on beside the other window ({runs[0][1] / 10:.1f} s)")
    check(abs(runs[1][1] / 10 - (restored - minimised)) < 0.7 and runs[1][2] < 0.001,
          f"minimised, the noise is silent ({runs[1][1] / 10:.1f} s, {runs[1][2]:.4f})")
    check(runs[2][1] / 10 > end - restored - 0.8,
          f"restored, the noise plays again ({runs[2][1] / 10:.1f} s)")
check.exit()
