"""Writes CD-Text packs as a drive hands them over, for the emulated drive's cdtext key: one
block in ISO 8859-1, titles only (pack type 0x80), with each pack's CRC and the three size packs.
Usage: cd_text.py FILE ALBUM TRACK1 [TRACK2 ...]"""

import sys


def crc(data):
    value = 0
    for byte in data:
        value ^= byte << 8
        for _ in range(8):
            value = ((value << 1) ^ 0x1021 if value & 0x8000 else value << 1) & 0xFFFF
    return value ^ 0xFFFF


def main():
    path, texts = sys.argv[1], sys.argv[2:]
    packs = []

    def pack(kind, track, position, text):
        body = bytes([kind, track, len(packs), position]) + text
        packs.append(body + crc(body).to_bytes(2, "big"))

    run, owner = b"", []
    for track, text in enumerate(texts):
        run += text.encode("latin-1") + b"\0"
        owner += [track] * (len(run) - len(owner))
    run += b"\0" * (-len(run) % 12)
    owner += [len(texts) - 1] * (len(run) - len(owner))
    for at in range(0, len(run), 12):
        position = 0
        while at >= position + 1 and owner[at - position - 1] == owner[at] and position < 15:
            position += 1
        pack(0x80, owner[at], position, run[at:at + 12])
    size = bytearray(36)
    size[1], size[2] = 1, len(texts) - 1
    size[4] = len(packs)
    size[4 + 15] = 3
    size[20] = len(packs) + 2
    size[28] = 0x09
    for i in range(3):
        pack(0x8F, i, 0, bytes(size[12 * i:12 * i + 12]))
    with open(path, "wb") as out:
        out.write(b"".join(packs))


main()
