"""Checks the screenshots, the CD output and the drive's log of drive_session.sh."""

import re
import sys

from drive_screen import DriveScreen
from frames import SECOND, Checks, load_screenshot

run_dir, assets, drive_log, pid, playing_ticks, vanished_ticks = sys.argv[1:7]
check = Checks()
SECTOR = 2352

shots = {name: load_screenshot(f"{run_dir}/{name}.png")
         for name in ["idle", "playing", "open", "spinning", "disc_b", "vanished"]
         + [f"slow{i}" for i in range(6)]}
screen = DriveScreen(assets)


def lamp(name):
    return screen.lamp(shots[name])


def record(name):
    return screen.record(shots[name])


def disc_shown(name):
    return screen.disc_shown(shots[name])


def no_disc_shown(name):
    return screen.no_disc_shown(shots[name])


check(disc_shown("idle"), "at rest the disc lamp, digits, record and label show")
check(disc_shown("playing"), "while playing the disc lamp, digits, record and label show")
moved = [shots[f"slow{i}"].rgb != shots[f"slow{i + 1}"].rgb for i in range(5)]
check(all(moved), f"while the drive reads slowly every screenshot differs from the last ({moved})")
check(no_disc_shown("open"), "tray open: no disc lamp, no digits, no record, no label")
check(lamp("spinning") and record("spinning") > 0.9,
      "the closed tray spinning up is not open: the disc lamp and the record show")
check(disc_shown("disc_b"), "the other disc, ready: disc lamp, digits, record and label again")
check(no_disc_shown("vanished"), "the drive pulled out shows as an open drive")

# The CD output: every sound in it from the disc's start on is a stretch of one of the discs,
# sample for sample (the needle noise is turned down; only the clicks before it join the disc).
cd = open(f"{run_dir}/cd.raw", "rb").read()
discs = {name: open(f"{run_dir}/{name}/disc.bin", "rb").read() for name in ("a", "b")}
runs, at = [], 0
while at < len(cd):
    while at < len(cd) and cd[at:at + 4] == b"\0\0\0\0":
        at += 4
    start = at
    while at < len(cd) and cd[at:at + SECTOR] != bytes(SECTOR):
        at += 4
    if at > start:
        runs.append((start, at))
placed = []
for start, end in runs:
    if end - start < 64:
        continue
    where = [(name, disc.find(cd[start:start + 64])) for name, disc in discs.items()]
    where = [(name, offset) for name, offset in where if offset >= 0]
    exact = bool(where) and discs[where[0][0]][where[0][1]:where[0][1] + end - start] == \
        cd[start:end]
    if not exact and not placed:
        continue  # a button's click, before the disc starts: the one stream carries both
    if not exact:
        check(False, f"the CD output at byte {start} is a stretch of a disc")
        break
    placed.append((start, end, where[0][0], where[0][1]))
check(bool(placed) and placed[0][2] == "a" and placed[0][3] == 0,
      "the CD output begins with disc A's first sample")
check(all(p[3] % 4 == 0 for p in placed), "every stretch of sound keeps its sample pairs")
a_runs = [p for p in placed if p[2] == "a"]
b_runs = [p for p in placed if p[2] == "b"]
check(all(a[1] <= b[0] for a in a_runs for b in b_runs), "disc A is never heard after disc B")
check(bool(b_runs) and b_runs[0][3] == 0, "disc B plays from its first sample")

# Disc A's seconds 22 to 23 are silence, the sound before and after them in place.
gap_from, gap_to = 1650 * SECTOR, 1725 * SECTOR
before = [p for p in a_runs if p[3] < gap_from <= p[3] + (p[1] - p[0])]
after = [p for p in a_runs if p[3] == gap_to]
check(len(before) == 1 and before[0][3] + before[0][1] - before[0][0] == gap_from,
      "the sound stops exactly where the unreadable sectors begin")
check(len(after) == 1 and before and after[0][0] - before[0][1] >= gap_to - gap_from and
      cd[before[0][1]:after[0][0]] == bytes(after[0][0] - before[0][1]),
      "silence for the unreadable second, then the disc goes on where they end")
covered = sorted((p[3], p[3] + p[1] - p[0]) for p in a_runs)
check(all(covered[i][1] <= covered[i + 1][0] for i in range(len(covered) - 1)) and
      all(not (f < gap_to and t > gap_from) for f, t in covered),
      "no stretch of disc A is heard twice, and nothing of the unreadable second")
check(cd[-SECOND:] == bytes(SECOND), "the CD output is silent after the drive was pulled out")

# The drive's log: what was asked, by which thread.
log = open(drive_log).read().splitlines()
check(any("speed asked 4x" in line for line in log), "the read speed asked is 4x")
check(not any("unknown" in line for line in log), "nothing was asked that a drive does not know")
# Releasing the drive at the end closes its descriptors on the interface thread.
main = [i for i, line in enumerate(log)
        if line.startswith(f"tid={pid} ") and " close fd=" not in line]
other = [i for i, line in enumerate(log) if not line.startswith(f"tid={pid} ")]
check(bool(other) and all(i < other[0] for i in main),
      "after start-up the interface thread never calls the drive")
check(int(vanished_ticks) <= int(playing_ticks) * 2 + 20,
      f"no spinning core after the drive vanished ({vanished_ticks} against {playing_ticks} "
      f"ticks of processor time in 2 s)")

check.exit()
