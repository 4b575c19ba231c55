"""Watches the frame while something else happens, for the scripts that check that the turntable
keeps redrawing: screenshots one after another, as fast as the X server gives them, until a stop
file appears or the limit passes. Writes the monotonic time of each change of the picture, one
a line, and at the end the longest stretch between two changes, in seconds, on its last line.

  watch_panel.py GEOMETRY STOP_FILE SECONDS OUT: GEOMETRY is WxH+X+Y of the root window."""

import hashlib
import os
import subprocess
import sys
import time


def main():
    geometry, stop, limit, out = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
    changes = []
    last = None
    until = time.monotonic() + limit
    while not os.path.exists(stop) and time.monotonic() < until:
        shot = subprocess.run(["import", "-silent", "-window", "root", "-crop", geometry,
                               "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        digest = hashlib.sha1(shot).digest()
        if digest != last:
            changes.append(time.monotonic())
            last = digest
    longest = max((b - a for a, b in zip(changes, changes[1:])), default=limit)
    with open(out, "w") as lines:
        lines.writelines(f"{t:.3f}\n" for t in changes)
        lines.write(f"{longest:.3f}\n")


main()
