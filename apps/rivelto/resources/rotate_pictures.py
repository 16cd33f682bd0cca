#!/usr/bin/python3
# Draws the pictures of the rotate dialog's side buttons
# (img/rotate-bottom.png, rotate-front.png, rotate-back.png, rotate-left.png,
# rotate-right.png): a part seen from the front as a grey block, the side
# that will face the cutter painted red, and an arrow down onto it from the
# top. Run from this folder.
import struct
import zlib

W, H = 64, 64
BACK = (255, 255, 255)
PART = (170, 180, 195)
SIDE = (200, 40, 40)
EDGE = (60, 60, 60)


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def picture(side):
    px = [[BACK for _ in range(W)] for _ in range(H)]
    x0, x1, y0, y1 = 14, 50, 24, 54  # the block, seen from the front
    for y in range(y0, y1):
        for x in range(x0, x1):
            edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
            px[y][x] = EDGE if edge else PART
    # The side to machine: a band along that face (front and back as a
    # band in the middle, light or dark, since they face the viewer).
    band = 5
    for y in range(y0 + 1, y1 - 1):
        for x in range(x0 + 1, x1 - 1):
            if side == "bottom" and y >= y1 - 1 - band:
                px[y][x] = SIDE
            elif side == "left" and x < x0 + 1 + band:
                px[y][x] = SIDE
            elif side == "right" and x >= x1 - 1 - band:
                px[y][x] = SIDE
            elif side == "front" and abs(x - 32) < 8 and abs(y - 39) < 8:
                px[y][x] = SIDE
            elif side == "back" and abs(x - 32) < 8 and abs(y - 39) < 8 and (x + y) % 3 == 0:
                px[y][x] = SIDE
    # The cutter's arrow, pointing down at the block's top.
    for y in range(4, 20):
        px[y][32] = EDGE
        px[y][31] = EDGE
    for i in range(6):
        for x in range(32 - i, 32 + i):
            px[19 - (5 - i)][x] = EDGE
    return px


for side in ("bottom", "front", "back", "left", "right"):
    png("img/rotate-%s.png" % side, picture(side))
