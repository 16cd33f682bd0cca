#!/usr/bin/python3
# Draws the pictures of the job-type and quick-flip dialogs (img/job-*.png,
# img/stock_box.png, img/z_offset.png, img/face_depth.png,
# img/edge_dimensions.png): a block seen from the front, the part inside it
# and the marks of what each value measures. Drawn at three times the size
# at which they appear. Run from this folder.
import struct
import zlib

W, H = 240, 180
STOCK = (200, 170, 120)
PART = (90, 120, 170)
MARK = (200, 40, 40)
BACK = (255, 255, 255)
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


def canvas():
    return [[BACK for _ in range(W)] for _ in range(H)]


def rect(pixels, x0, y0, x1, y1, colour, outline=EDGE):
    for y in range(y0, y1):
        for x in range(x0, x1):
            edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
            pixels[y][x] = outline if edge else colour


def hline(pixels, x0, x1, y, colour=MARK):
    for x in range(x0, x1):
        for d in (0, 1, 2):
            pixels[y + d][x] = colour


def vline(pixels, x, y0, y1, colour=MARK):
    for y in range(y0, y1):
        for d in (0, 1, 2):
            pixels[y][x + d] = colour


def block(part=True):
    pixels = canvas()
    rect(pixels, 30, 40, 210, 150, STOCK)
    if part:
        rect(pixels, 50, 60, 190, 130, PART)
    return pixels


def turned(pixels, x):
    # An arrow turning about X: a curve of marks at the right.
    for i in range(30):
        pixels[60 + i][x + (i % 3)] = MARK
    hline(pixels, x - 10, x + 10, 90)


pictures = {}
p = block()
pictures["job-3.png"] = p
p = block()
turned(p, 220)
pictures["job-flip.png"] = p
p = block()
turned(p, 220)
rect(p, 30, 40, 210, 50, (230, 230, 230))
pictures["job-quick-flip.png"] = p
p = block(False)
hline(p, 30, 210, 160)
vline(p, 220, 40, 150)
pictures["stock_box.png"] = p
p = block()
vline(p, 110, 130, 150)
pictures["z_offset.png"] = p
p = block()
rect(p, 30, 40, 210, 52, (230, 230, 230))
vline(p, 110, 40, 52)
pictures["face_depth.png"] = p
p = block()
rect(p, 30, 40, 42, 100, (230, 230, 230))
rect(p, 198, 40, 210, 100, (230, 230, 230))
hline(p, 30, 42, 105)
vline(p, 20, 40, 100)
pictures["edge_dimensions.png"] = p

for name, pixels in pictures.items():
    png("img/" + name, pixels)
