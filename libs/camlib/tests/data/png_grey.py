#!/usr/bin/env python3
"""Decodes an 8-bit greyscale PNG with nothing but zlib, as an independent
reader for the tests: checks the signature and every chunk's CRC, inflates
the image data, undoes the five row filters and prints

    <width> <height> <bit depth> <colour type> <interlace>
    one line per picture row (top first): the pixel bytes in hex

Any defect is printed as "error: ..." with exit status 1."""
import struct
import sys
import zlib


def fail(message):
    print("error: " + message)
    sys.exit(1)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def main(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("bad signature")
    pos, header, idat, ended = 8, None, b"", False
    while pos < len(data):
        if pos + 8 > len(data):
            fail("truncated chunk header")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            fail("truncated chunk")
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            fail("bad CRC in " + kind.decode("latin-1"))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
        pos += 12 + length
    if header is None or not ended:
        fail("missing IHDR or IEND")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 0 or interlace != 0:
        print(width, height, depth, colour, interlace)
        fail("not 8-bit greyscale without interlace")
    raw = zlib.decompress(idat)
    if len(raw) != height * (width + 1):
        fail("image data of %d bytes for %dx%d" % (len(raw), width, height))
    print(width, height, depth, colour, interlace)
    previous = bytearray(width)
    for r in range(height):
        start = r * (width + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for i in range(width):
            a = row[i - 1] if i > 0 else 0
            b = previous[i]
            c = previous[i - 1] if i > 0 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(a, b, c)) & 0xFF
            elif kind != 0:
                fail("unknown filter %d" % kind)
        print(row.hex())
        previous = row


main(sys.argv[1])
