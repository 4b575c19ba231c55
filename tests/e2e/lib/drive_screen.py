"""What the turntable shows of the disc in the drive: the disc lamp, the panel's digits, the
record and its label, read from a screenshot of the 640 x 480 frame."""

from frames import load_bmp, pattern_shows

FUCHSIA = (255, 0, 255)
CYAN = (0, 255, 255)


class DriveScreen:
    def __init__(self, assets):
        self.assets = assets
        _, _, self.base_colours, self.base_rows = load_bmp(f"{assets}/Base.bmp")
        self.lamp_height = load_bmp(f"{assets}/LED_Disk.bmp")[1]
        self.records = [load_bmp(f"{assets}/{name}.bmp") for name in ("LP2", "LP3")]

    def lamp(self, shot):
        return pattern_shows(shot, f"{self.assets}/LED_Disk.bmp", 0, self.lamp_height, 28, 81,
                             None)

    def digits(self, shot):
        """Whether any digit shows in the track's units or the seconds' units."""
        return any(pattern_shows(shot, f"{self.assets}/NumberL.bmp", value, 16, 30, y, FUCHSIA)
                   for value in range(10) for y in (117, 178))

    def record(self, shot):
        """The share of the record's ring (outside the label, left of the arm) that shows LP2
        or LP3 as the pictures hold them."""
        best = 0.0
        for width, height, colours, rows in self.records:
            seen = same = 0
            for y in range(0, height, 3):
                for x in range(0, width // 2, 3):
                    r2 = (x - width / 2) ** 2 + (y - height / 2) ** 2
                    colour = colours[rows[y][x]]
                    if r2 < 80 ** 2 or r2 > 170 ** 2 or colour == CYAN:
                        continue
                    seen += 1
                    same += shot.at(88 + x, 43 + y) == colour
            best = max(best, same / max(1, seen))
        return best

    def label(self, shot):
        """The share of the label's middle that differs from the bare platter of the base."""
        seen = differ = 0
        for y in range(228 - 40, 228 + 41, 2):
            for x in range(274 - 40, 274 + 41, 2):
                if (x - 274) ** 2 + (y - 228) ** 2 > 40 ** 2:
                    continue
                seen += 1
                differ += shot.at(x, y) != self.base_colours[self.base_rows[y - 20][x - 16]]
        return differ / max(1, seen)

    def disc_shown(self, shot):
        return (self.lamp(shot) and self.digits(shot) and self.record(shot) > 0.9
                and self.label(shot) > 0.8)

    def no_disc_shown(self, shot):
        return (not self.lamp(shot) and not self.digits(shot) and self.record(shot) < 0.5
                and self.label(shot) < 0.1)
