"""Writes a BIN/CUE disc for the end-to-end tests: one track per length in seconds given (a
length ending in "d" is a data track), every sample drawn from a seeded generator, so that any
stretch of it is found in one place only."""

import random
import sys


def main():
    folder, seed, lengths = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    generator = random.Random(seed)
    cue = ['FILE "disc.bin" BINARY']
    frame = 0
    with open(f"{folder}/disc.bin", "wb") as out:
        for number, length in enumerate(lengths, 1):
            frames = int(float(length.rstrip("d")) * 75)
            kind = "MODE1/2352" if length.endswith("d") else "AUDIO"
            cue.append(f"  TRACK {number:02d} {kind}")
            cue.append(f"    INDEX 01 {frame // 4500:02d}:{frame // 75 % 60:02d}:{frame % 75:02d}")
            out.write(generator.randbytes(frames * 2352))
            frame += frames
    with open(f"{folder}/disc.cue", "w") as out:
        out.write("\n".join(cue) + "\n")


main()
