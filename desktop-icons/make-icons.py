#!/usr/bin/env python3
"""Draws the application icon (a red factory with a saw-tooth roof, three
white windows and a chimney with light-blue smoke) from one list of shapes
into icon.svg, the PNG sizes, icon.ico and the raw 16 x 16 RGBA window icon.

Run it from any directory; it writes next to itself. Standard library only.
"""
import os
import struct
import zlib

CANVAS = 64.0  # the shapes are laid out on a 64 x 64 grid

RED = (211, 47, 47)
DARK_RED = (163, 22, 26)
WHITE = (255, 255, 255)
SMOKE = (159, 211, 245)

# Painted in order: later shapes cover earlier ones.
SHAPES = [
    ("circle", SMOKE, (45.0, 10.0, 3.6)),
    ("circle", SMOKE, (51.5, 6.5, 4.4)),
    ("circle", SMOKE, (58.5, 5.0, 3.6)),
    ("rect", DARK_RED, (43.0, 13.0, 52.0, 36.0)),
    ("polygon", RED, [(6, 58), (6, 34), (19, 24), (19, 34), (32, 24), (32, 34),
                      (45, 24), (45, 34), (58, 24), (58, 58)]),
    ("rect", WHITE, (11.0, 40.0, 20.0, 49.0)),
    ("rect", WHITE, (27.5, 40.0, 36.5, 49.0)),
    ("rect", WHITE, (44.0, 40.0, 53.0, 49.0)),
]


def inside(shape, x, y):
    kind, _, geometry = shape
    if kind == "circle":
        cx, cy, r = geometry
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "rect":
        x0, y0, x1, y1 = geometry
        return x0 <= x < x1 and y0 <= y < y1
    hit = False
    points = geometry
    for i, (ax, ay) in enumerate(points):
        bx, by = points[i - 1]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            hit = not hit
    return hit


def render(size, samples):
    """Straight-alpha RGBA rows, top to bottom, antialiased by supersampling."""
    scale = CANVAS / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0]
            covered = 0
            for sy in range(samples):
                y = (py + (sy + 0.5) / samples) * scale
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    colour = None
                    for shape in SHAPES:
                        if inside(shape, x, y):
                            colour = shape[1]
                    if colour is not None:
                        covered += 1
                        for c in range(3):
                            acc[c] += colour[c]
            total = samples * samples
            if covered:
                row += bytes(round(acc[c] / covered) for c in range(3))
                row.append(round(255 * covered / total))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp(rows):
    """An icon directory bitmap: 32-bit BGRA bottom-up, then the AND mask."""
    size = len(rows)
    pixels = bytearray()
    for row in reversed(rows):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    """images: list of (size, bytes) in directory order."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = b""
    data = b""
    for size, blob in images:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        data += blob
    return out + directory + data


def svg():
    def rgb(c):
        return "#%02x%02x%02x" % c

    parts = []
    for kind, colour, g in SHAPES:
        fill = rgb(colour)
        if kind == "circle":
            parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (*g, fill))
        elif kind == "rect":
            x0, y0, x1, y1 = g
            parts.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
                         % (x0, y0, x1 - x0, y1 - y0, fill))
        else:
            pts = " ".join("%g,%g" % p for p in g)
            parts.append('<polygon points="%s" fill="%s"/>' % (pts, fill))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n  '
            + "\n  ".join(parts) + "\n</svg>\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))

    def write(name, data):
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)

    write("icon.svg", svg().encode())
    cache = {}

    def image(size):
        if size not in cache:
            cache[size] = render(size, 8 if size <= 64 else 3)
        return cache[size]

    write("32x32.png", png(image(32)))
    write("128x128.png", png(image(128)))
    write("128x128@2x.png", png(image(256)))
    write("icon.png", png(image(512)))
    icon_sizes = [16, 24, 32, 48, 64, 128]
    images = [(s, bmp(image(s))) for s in icon_sizes] + [(256, png(image(256)))]
    write("icon.ico", ico(images))
    write("window-icon-16x16.rgba", b"".join(image(16)))


if __name__ == "__main__":
    main()
