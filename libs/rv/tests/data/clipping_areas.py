# Writes clipping_areas.txt: shapes as even-odd ring sets in integer units
# (0.001 mm) and the areas of their union, intersection, difference (a - b)
# and xor, computed by shapely. Run once: /usr/bin/python3 clipping_areas.py > clipping_areas.txt
import math
from functools import reduce

import shapely
from shapely.geometry import Polygon


def units(points):
    return [(int(round(x * 1000)), int(round(y * 1000))) for x, y in points]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def ngon(cx, cy, r, n, phase=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * i / n), cy + r * math.sin(phase + 2 * math.pi * i / n))
            for i in range(n)]


def rotated(points, deg, cx, cy):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


comb = [(0, 0), (14, 0), (14, 8)]
for i in range(4, -1, -1):
    x = 1 + i * 2.8
    comb += [(x + 1.4, 8), (x + 1.4, 3), (x, 3), (x, 8)] if i < 4 else [(x + 1.4, 3), (x, 3), (x, 8)]
comb += [(0, 8)]

shapes = [
    ("overlapping squares", [rect(0, 0, 10, 10)], [rect(5, 5, 15, 15)]),
    ("square with a hole and a bar", [rect(0, 0, 20, 20), rect(5, 5, 15, 15)], [rect(-2, 8, 22, 12)]),
    ("star of two triangles", [ngon(10, 10, 8, 3, math.pi / 2)], [ngon(10, 10, 8, 3, -math.pi / 2)]),
    ("L and a 40-gon", [[(0, 0), (12, 0), (12, 4), (4, 4), (4, 12), (0, 12)]], [ngon(4, 4, 5, 40)]),
    ("comb and a turned square", [comb], [rotated(rect(3, -2, 11, 6), 30, 7, 2)]),
    ("apart", [rect(0, 0, 4, 4)], [[(10, 10), (16, 10), (13, 15)]]),
    ("nested rings and a disc", [rect(0, 0, 20, 20), rect(3, 3, 17, 17), rect(6, 6, 14, 14)], [ngon(16, 10, 7, 36)]),
]


def evenodd(rings):
    return reduce(lambda p, q: p.symmetric_difference(q), [Polygon(r) for r in rings])


print("# Made by clipping_areas.py with python3-shapely %s (units of 0.001 mm; areas in square units)"
      % shapely.__version__)
for name, a, b in shapes:
    a = [units(r) for r in a]
    b = [units(r) for r in b]
    print("shape", name)
    for tag, rings in (("a", a), ("b", b)):
        for r in rings:
            print(tag, " ".join("%d %d" % p for p in r))
    pa, pb = evenodd(a), evenodd(b)
    print("union %.3f" % pa.union(pb).area)
    print("intersection %.3f" % pa.intersection(pb).area)
    print("difference %.3f" % pa.difference(pb).area)
    print("xor %.3f" % pa.symmetric_difference(pb).area)
