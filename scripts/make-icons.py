#!/usr/bin/env python3
"""Draws the add-on folder's small pictures (AddOnData/Icons/*.png) with the standard library
only, so that they can be made again exactly. Run from the repository's root."""
import os
import struct
import zlib

OUT = os.path.join("AddOnData", "Icons")


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(fill) for _ in range(width * height)]

    def put(self, x, y, rgba):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(rgba)

    def rect(self, left, top, right, bottom, rgba):
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, rgba)

    def disc(self, cx, cy, radius, rgba):
        for y in range(self.height):
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.put(x, y, rgba)

    def line(self, x0, y0, x1, y1, width, rgba):
        steps = max(abs(x1 - x0), abs(y1 - y0)) * 4 + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, rgba)

    def png(self, path, alpha=True):
        rows = b""
        for y in range(self.height):
            rows += b"\0"
            for x in range(self.width):
                p = self.pixels[y * self.width + x]
                rows += bytes(p if alpha else p[:3])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6 if alpha else 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", header))
            f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
            f.write(chunk(b"IEND", b""))


def paint_can(label, lid=(120, 120, 128, 255)):
    """A 48 x 48 paint can with a coloured label."""
    c = Canvas(48, 48)
    c.rect(10, 8, 38, 12, lid)              # lid
    c.rect(8, 12, 40, 44, (200, 200, 206, 255))  # body
    c.rect(8, 20, 40, 36, label)            # label
    c.line(14, 8, 24, 2, 2, (90, 90, 96, 255))   # handle
    c.line(24, 2, 34, 8, 2, (90, 90, 96, 255))
    return c


def brush():
    c = Canvas(32, 32)
    c.line(20, 4, 13, 18, 3, (150, 100, 50, 255))      # handle
    c.rect(9, 18, 17, 21, (170, 170, 178, 255))         # ferrule
    c.rect(8, 21, 18, 28, (40, 110, 200, 255))          # bristles with paint
    return c


def check(state):
    c = Canvas(16, 16)
    c.rect(1, 1, 15, 15, (60, 60, 60, 255))
    c.rect(2, 2, 14, 14, (255, 255, 255, 255))
    if state == "on":
        c.line(4, 8, 7, 11, 2, (20, 20, 20, 255))
        c.line(7, 11, 12, 4, 2, (20, 20, 20, 255))
    elif state == "mixed":
        c.rect(4, 7, 12, 9, (20, 20, 20, 255))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    brush().png(os.path.join(OUT, "brush.png"))
    # Swatch prototypes: only their pixel format (8-bit RGBA) matters to the swatches.
    Canvas(32, 32, (128, 128, 128, 255)).png(os.path.join(OUT, "color_icon_prototype.png"))
    Canvas(16, 16, (128, 128, 128, 255)).png(os.path.join(OUT, "color_icon_prototype_small.png"))
    products = {
        "wall_matt.png": (230, 226, 214, 255),
        "wall_silk.png": (214, 226, 236, 255),
        "ceiling_white.png": (250, 250, 250, 255),
        "facade_acrylic.png": (196, 120, 80, 255),
        "wood_panel.png": (150, 100, 60, 255),
        "wall_classic.png": (120, 150, 110, 255),
    }
    for name, label in products.items():
        paint_can(label).png(os.path.join(OUT, name))
    check("off").png(os.path.join(OUT, "check_off.png"))
    check("on").png(os.path.join(OUT, "check_on.png"))
    check("mixed").png(os.path.join(OUT, "check_mixed.png"))


if __name__ == "__main__":
    main()
