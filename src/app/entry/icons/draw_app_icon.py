#!/usr/bin/env python3
"""Draws the application icon (app.png): a ring of eight buttons on a dark
rounded square, with a slide arc across it. Standard library only; run it
again after changing the drawing and commit the result."""
import math
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4  # per axis, for smooth edges


def coverage(x, y):
    """Colour (r, g, b, a) of one sample point in icon coordinates 0..1."""
    cx, cy = x - 0.5, y - 0.5
    r = math.hypot(cx, cy)
    # rounded square background
    m, corner = 0.04, 0.18
    qx = max(abs(cx) - (0.5 - m - corner), 0.0)
    qy = max(abs(cy) - (0.5 - m - corner), 0.0)
    if math.hypot(qx, qy) > corner:
        return (0, 0, 0, 0)
    colour = (28, 30, 46, 255)
    # outer ring of the stage
    if abs(r - 0.34) < 0.022:
        colour = (236, 238, 255, 255)
    # eight buttons on the ring
    for k in range(8):
        a = math.pi / 8 + k * math.pi / 4
        bx, by = 0.34 * math.cos(a), 0.34 * math.sin(a)
        if math.hypot(cx - bx, cy - by) < 0.055:
            colour = (247, 234, 99, 255) if k % 2 == 0 else (255, 120, 170, 255)
    # a slide arc through the centre
    if abs(math.hypot(cx + 0.12, cy - 0.12) - 0.24) < 0.018 and cx > -0.12 and cy < 0.12:
        colour = (120, 200, 255, 255)
    return colour


def render():
    rows = []
    for j in range(SIZE):
        row = bytearray([0])  # filter type 0
        for i in range(SIZE):
            acc = [0, 0, 0, 0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    c = coverage((i + (si + 0.5) / SAMPLES) / SIZE, (j + (sj + 0.5) / SAMPLES) / SIZE)
                    alpha = c[3]
                    for n in range(3):
                        acc[n] += c[n] * alpha
                    acc[3] += alpha
            a = acc[3] / (SAMPLES * SAMPLES)
            if acc[3] > 0:
                row += bytes(int(round(acc[n] / acc[3])) for n in range(3))
            else:
                row += b"\0\0\0"
            row.append(int(round(a)))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "app.png")
