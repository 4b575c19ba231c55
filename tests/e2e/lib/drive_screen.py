"""What the turntable shows of the disc in the drive: the disc lamp, the panel's digits, the
record and its label, read from a screenshot of the 640 x 480 frame."""

from frames import PLACES, Panel, load_bmp

CYAN = (0, 255, 255)


class DriveScreen:
    def __init__(self, assets):
        self.panel = Panel(assets)
        _, _, self.base_colours, self.base_rows = load_bmp(f"{assets}/Base.bmp")
        self.records = [load_bmp(f"{assets}/{name}.bmp") for name in ("LP2", "LP3")]

    def lamp(self, shot):
        return self.panel.lamp(shot, "Disk")

    def digits(self, shot):
        """Whether any digit shows in the track's units or the seconds' units."""
        return any(self.panel.digit(shot, place, value)
                   for value in range(10) for place in ("SecondsUnits", "TrackUnits"))

    def record(self, shot):
        """The share of the record's ring (outside the label, left of the arm) that shows LP2
        or LP3 as the pictures hold them."""
        left, top = PLACES["Record"]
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
                    same += shot.at(left + x, top + y) == colour
            best = max(best, same / max(1, seen))
        return best

    def label(self, shot):
        """The share of the label's middle that differs from the bare platter of the base."""
        cx, cy = PLACES["Label"]
        bx, by = PLACES["Base"]
        seen = differ = 0
        for y in range(cy - 40, cy + 41, 2):
            for x in range(cx - 40, cx + 41, 2):
                if (x - cx) ** 2 + (y - cy) ** 2 > 40 ** 2:
                    continue
                seen += 1
                differ += shot.at(x, y) != self.base_colours[self.base_rows[y - by][x - bx]]
        return differ / max(1, seen)

    def disc_shown(self, shot):
        return (self.lamp(shot) and self.digits(shot) and self.record(shot) > 0.9
                and self.label(shot) > 0.8)

    def no_disc_shown(self, shot):
        return (not self.lamp(shot) and not self.digits(shot) and self.record(shot) < 0.5
                and self.label(shot) < 0.1)
