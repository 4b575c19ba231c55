"""Writes a BIN/CUE audio disc for the end-to-end tests: one track per length given, every
sample drawn from a seeded generator, so that any stretch of it is found in one place only."""

import random
import sys


def main():
    folder, seed, lengths = sys.argv[1], int(sys.argv[2]), [float(s) for s in sys.argv[3:]]
    generator = random.Random(seed)
    cue = ['FILE "disc.bin" BINARY']
    frame = 0
    with open(f"{folder}/disc.bin", "wb") as out:
        for number, seconds in enumerate(lengths, 1):
            frames = int(seconds * 75)
            cue.append(f"  TRACK {number:02d} AUDIO")
            cue.append(f"    INDEX 01 {frame // 4500:02d}:{frame // 75 % 60:02d}:{frame % 75:02d}")
            out.write(generator.randbytes(frames * 2352))
            frame += frames
    with open(f"{folder}/disc.cue", "w") as out:
        out.write("\n".join(cue) + "\n")


main()
