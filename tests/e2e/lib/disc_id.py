"""Prints the MusicBrainz disc ID of a BIN/CUE disc written by make_disc.py, worked out as
MusicBrainz documents it: SHA-1 over the first and last track and 100 offsets in hexadecimal,
in its Base64 alphabet. Audio tracks only: the discs here have no data track."""

import base64
import hashlib
import os
import sys


def main():
    cue = sys.argv[1]
    starts = []
    with open(cue, encoding="utf-8") as f:
        for line in f:
            if line.strip().startswith("INDEX 01"):
                m, s, fr = (int(x) for x in line.split()[2].split(":"))
                starts.append((m * 60 + s) * 75 + fr + 150)
    frames = os.path.getsize(os.path.join(os.path.dirname(cue), "disc.bin")) // 2352
    offsets = [frames + 150] + starts + [0] * (99 - len(starts))
    text = f"{1:02X}{len(starts):02X}" + "".join(f"{o:08X}" for o in offsets)
    digest = base64.b64encode(hashlib.sha1(text.encode()).digest(), b"._").decode()
    print(digest.replace("=", "-"))


main()
