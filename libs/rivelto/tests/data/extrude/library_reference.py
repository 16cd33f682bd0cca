# The reference figures for drawings other programs wrote, from ezdxf and
# shapely: for each DXF file named on the command line (or, one a line, on
# standard input), one line
#   path <TAB> counts <TAB> area <TAB> outlines <TAB> branches <TAB> length
# counts: the model space's entities by type, "TYPE=n" separated by spaces;
# area: the odd-rule area of the drawing's closed outlines in drawing units
# squared, as the program delivers them (millimetres or inches when the
# drawing names its unit), 0 when it has none; outlines: how many closed
# outlines; branches: the points where three or more open pieces meet, at
# which the outlines the pieces make are a matter of choice; length: the
# length of the outlines.
#
# The outlines are found independently of the program: every curve is
# flattened by ezdxf within 0.001 delivered units; closed curves are outlines;
# open pieces are joined greedily end to end where their ends meet within
# the tolerance below, and the loops that close are outlines too. The region
# is the symmetric difference of the outlines' polygons (the odd rule), a
# self-crossing outline counted by its own odd rule.
import math
import sys
from collections import Counter

import ezdxf
from ezdxf import path as ezpath
from ezdxf import recover
from shapely.geometry import Polygon
from shapely.ops import unary_union
from shapely.validation import make_valid

TYPES = ("POINT", "LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE", "INSERT")
FLATTEN = 0.001


def near(a, b, tol):
    return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 < tol * tol


def pieces_of(msp, scale):
    closed, open_ = [], []
    for e in msp:
        if e.dxftype() not in ("LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE"):
            continue
        try:
            p = ezpath.make_path(e)
        except Exception:
            continue
        pts = [(v.x * scale, v.y * scale) for v in p.flattening(FLATTEN / scale)]
        if len(pts) < 2:
            continue
        (closed if len(pts) > 2 and near(pts[0], pts[-1], 1e-5) else open_).append(pts)
    return closed, open_


def chain(open_, tol):
    """Greedy chaining: the loops that close, and what stays open."""
    loops = []
    pieces = [list(p) for p in open_]
    changed = True
    while changed:
        changed = False
        for i, r in enumerate(pieces):
            if not r:
                continue
            if len(r) > 2 and near(r[0], r[-1], tol):
                loops.append(r)
                pieces[i] = []
                changed = True
                continue
            for j, p in enumerate(pieces):
                if j == i or not p:
                    continue
                if near(r[-1], p[0], tol):
                    r.extend(p)
                elif near(r[-1], p[-1], tol):
                    r.extend(reversed(p))
                elif near(r[0], p[0], tol):
                    r.reverse()
                    r.extend(p)
                elif near(r[0], p[-1], tol):
                    r.reverse()
                    r.extend(reversed(p))
                else:
                    continue
                pieces[j] = []
                changed = True
    return loops, [p for p in pieces if p]


def branches(open_, tol):
    """Points where three or more ends of open pieces meet within tol."""
    cells = {}
    for p in open_:
        for x, y in (p[0], p[-1]):
            cells.setdefault((math.floor(x / tol), math.floor(y / tol)), []).append((x, y))
    count = 0
    for (i, j), here in cells.items():
        for a in here:
            meeting = [b for di in (-1, 0, 1) for dj in (-1, 0, 1) for b in cells.get((i + di, j + dj), ())
                       if near(a, b, tol)]
            if len(meeting) >= 3:
                count += 1
                break
    return count


def odd_region(loops):
    region = Polygon()
    seen = set()
    for pts in loops:
        key = tuple(sorted((round(x, 6), round(y, 6)) for x, y in pts))
        if key in seen:  # the same outline drawn twice is one outline
            continue
        seen.add(key)
        poly = Polygon(pts)
        if not poly.is_valid:
            poly = make_valid(poly)
        region = region.symmetric_difference(poly)
    return region


def reference(path):
    try:
        doc = ezdxf.readfile(path)
    except ezdxf.DXFStructureError:
        # A few LibreCAD drawings close their header early; ezdxf's
        # recovering reader takes them as the program does.
        doc, _ = recover.readfile(path)
    msp = doc.modelspace()
    counts = Counter(e.dxftype() for e in msp if e.dxftype() in TYPES)
    # The unit as the program takes it: $INSUNITS alone when given, else
    # $MEASUREMENT; the outlines in millimetres for a metric unit, inches
    # for an imperial one, drawing units when the unit is not known.
    if "$INSUNITS" in doc.header:
        scale = {1: 1.0, 2: 12.0, 9: 0.001, 4: 1.0, 5: 10.0, 6: 1000.0, 13: 0.001}.get(doc.header["$INSUNITS"], 1.0)
        metric = doc.header["$INSUNITS"] in (4, 5, 6, 13)
    else:
        scale = 1.0
        metric = doc.header.get("$MEASUREMENT", None) == 1
    tol = 0.0254 if metric else 0.001
    closed, open_ = pieces_of(msp, scale)
    loops, rest = chain(open_, tol)
    for factor in (1, 2, 4, 8):
        more, rest = chain(rest, factor * tol)
        loops += more
    outlines = [p for p in closed + loops if len(p) > 2]
    region = odd_region(outlines) if outlines else Polygon()
    text = " ".join("%s=%d" % (t, counts[t]) for t in TYPES if counts[t])
    return "%s\t%s\t%.9g\t%d\t%d\t%.9g" % (
        path, text, region.area, len(outlines), branches(open_, 8 * tol),
        sum(Polygon(p).exterior.length for p in outlines))


def main():
    paths = sys.argv[1:] or [line.strip() for line in sys.stdin if line.strip()]
    for p in paths:
        try:
            print(reference(p))
        except Exception as error:  # a file ezdxf cannot read: no reference
            print("%s\tERROR %s\t0\t0\t0\t0" % (p, type(error).__name__))


if __name__ == "__main__":
    main()
