#!/usr/bin/env python3
"""Regenerates the pictures of the image-insertion dialog.

Uses only the Python standard library (zlib + struct). Output is
deterministic: running it twice gives byte-identical files.

    python3 make_pictures.py            # writes next to this script
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, rows):
    """rows: list of height lists, each of width (r, g, b) tuples -> 24-bit RGB PNG."""
    raw = bytearray()
    for row in rows:
        assert len(row) == width
        raw.append(0)  # filter type: none
        for r, g, b in row:
            raw += bytes((r, g, b))
    assert len(rows) == height

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


class Lcg:
    """Small deterministic pseudo-random source (same numbers on every platform)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else v


# ---------------------------------------------------------------- caption bar
CAPTION_ROWS = [
    (146, 28, 248), (172, 54, 250), (199, 96, 251), (225, 158, 253),
    (254, 254, 255), (254, 254, 255), (240, 204, 254), (225, 158, 253),
    (212, 124, 252), (197, 93, 251), (184, 71, 251), (171, 52, 250),
    (158, 39, 249), (145, 27, 248), (133, 19, 247),
]
DITHERED_ROWS = (0, 2, 8, 10, 13)  # rows that get a light dither


def caption():
    width, height = 1280, len(CAPTION_ROWS)
    rnd = Lcg(0x4D48)
    rows = []
    for y, base in enumerate(CAPTION_ROWS):
        row = []
        for _x in range(width):
            colour = base
            # about one pixel in eight moves by 1..3 units; the rest keep the row colour
            if y in DITHERED_ROWS and rnd.below(8) == 0:
                d = rnd.below(3) + 1
                if rnd.below(2):
                    d = -d
                colour = tuple(clamp(c + d) for c in base)
            row.append(colour)
        rows.append(row)
    return width, height, rows


# ---------------------------------------------------------------- background
def background():
    width, height = 340, 193
    rnd = Lcg(0x6B67)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            # soft diagonal: 235 at the top left, 200 at the bottom right
            t = (x / (width - 1) + y / (height - 1)) / 2.0
            v = 235.0 - 35.0 * t
            # faint woven texture plus a little noise
            if (x + y) % 4 == 0:
                v -= 1.5
            if (x - y) % 6 == 0:
                v += 1.0
            v += rnd.below(5) - 2
            g = clamp(int(round(v)))
            row.append((g, g, g))
        rows.append(row)
    return width, height, rows


# ---------------------------------------------------------------- picture icon
def picture_icon():
    size = 32
    ss = 4  # supersampling per axis for smooth edges
    outline = (48, 48, 56)
    frame_hi = (236, 236, 240)
    frame_lo = (176, 176, 186)

    def landscape(fx, fy):
        """colour of the picture area at a fractional position (pixel units)."""
        # sun
        if (fx - 21.5) ** 2 + (fy - 10.0) ** 2 <= 3.6 ** 2:
            return (255, 214, 40)
        # far hill (darker green)
        far = 19.5 + ((fx - 23.0) / 8.0) ** 2 * 3.0
        # near hill (bright green)
        near = 18.0 + ((fx - 10.0) / 9.0) ** 2 * 4.0
        if fy >= near:
            return (72, 176, 64)
        if fy >= far:
            return (40, 128, 56)
        # sky: deeper blue at the top, paler near the horizon
        t = max(0.0, min(1.0, (fy - 4.0) / 20.0))
        return (int(70 + 110 * t), int(130 + 90 * t), int(225 + 25 * t))

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if x in (0, size - 1) or y in (0, size - 1):
                row.append(outline)
                continue
            if x in (1, 2) or y in (1, 2):
                row.append(frame_hi)
                continue
            if x in (size - 3, size - 2) or y in (size - 3, size - 2):
                row.append(frame_lo)
                continue
            if x == 3 or y == 3 or x == size - 4 or y == size - 4:
                row.append((96, 96, 110))  # thin inner edge of the frame
                continue
            acc = [0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    c = landscape(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss)
                    for i in range(3):
                        acc[i] += c[i]
            row.append(tuple(a // (ss * ss) for a in acc))
        rows.append(row)
    return size, size, rows


def main():
    out = {
        "imagefrm-caption.png": caption,
        "imagefrm-background.png": background,
        "imagefrm-image1.png": picture_icon,
    }
    for name, make in out.items():
        w, h, rows = make()
        write_png(os.path.join(HERE, name), w, h, rows)
        print("wrote", name, f"{w}x{h}")


if __name__ == "__main__":
    main()
