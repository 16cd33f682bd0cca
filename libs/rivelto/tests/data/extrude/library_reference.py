# The reference figures for drawings other programs wrote, from ezdxf and
# shapely (with --places, see places() below): for each DXF file named on
# the command line (or, one a line, on standard input), one line
#   path <TAB> counts <TAB> area <TAB> outlines <TAB> branches <TAB> length <TAB> open
# counts: the model space's entities by type, "TYPE=n" separated by spaces;
# area: the odd-rule area of the drawing's closed outlines in drawing units
# squared, as the program delivers them (millimetres or inches when the
# drawing names its unit), 0 when it has none; outlines: how many closed
# outlines; branches: the points where three or more open pieces meet;
# length: the length of the outlines; open: how many stretches of the open
# pieces (between the points where pieces meet or cross) close no outline.
#
# The outlines are found independently of the program: every curve is
# flattened by ezdxf within 0.001 delivered units; closed curves are
# outlines as they are; the open pieces are cut into segments whose ends are
# snapped together where they meet within the tolerance below (ends still
# met by no other then within 2, 4 and 8 times it), shapely nodes them where
# they cross, an end within the tolerance of another piece's inside becomes
# a point of that piece, and every polygon that shapely's polygonize finds
# among them gives its exterior as an outline. The region is the symmetric
# difference of the outlines' polygons (the odd rule), the same outline
# drawn twice counted once, a self-crossing outline counted by its own odd
# rule.
import math
import sys
import warnings
from collections import Counter

import ezdxf
from ezdxf import path as ezpath
from ezdxf import recover
from shapely.geometry import LineString, MultiLineString, Point, Polygon
from shapely.ops import polygonize_full, unary_union
from shapely.strtree import STRtree
from shapely.validation import make_valid

warnings.simplefilter("ignore")  # shapely's notes on its next version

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


class Ends:
    """Union-find over the pieces' end points."""

    def __init__(self, points):
        self.points = points
        self.parent = list(range(len(points)))

    def find(self, i):
        while self.parent[i] != i:
            self.parent[i] = self.parent[self.parent[i]]
            i = self.parent[i]
        return i

    def join(self, i, j):
        i, j = self.find(i), self.find(j)
        if i != j:
            self.parent[max(i, j)] = min(i, j)


def pairs_within(points, ids, reach):
    """Pairs (distance, a, b) of the given points closer than reach."""
    cells = {}
    for k in ids:
        x, y = points[k]
        cells.setdefault((math.floor(x / reach), math.floor(y / reach)), []).append(k)
    found = []
    for (i, j), here in cells.items():
        for a in here:
            for di in (-1, 0, 1):
                for dj in (-1, 0, 1):
                    for b in cells.get((i + di, j + dj), ()):
                        if b > a and near(points[a], points[b], reach):
                            found.append((math.dist(points[a], points[b]), a, b))
    return sorted(found)


def insert_on(piece, point, tol):
    """Puts point into the piece where it lies within tol of the piece's
    inside (not within tol of either end, nor on a point already there)."""
    if near(point, piece[0], tol) or near(point, piece[-1], tol):
        return
    best = None
    for i in range(len(piece) - 1):
        (ax, ay), (bx, by) = piece[i], piece[i + 1]
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        t = 0 if length2 == 0 else max(0.0, min(1.0, ((point[0] - ax) * dx + (point[1] - ay) * dy) / length2))
        d = math.dist(point, (ax + t * dx, ay + t * dy))
        if d < tol and (best is None or d < best[0]):
            best = (d, i, t)
    if best is None:
        return
    _, i, t = best
    if point in (piece[i], piece[i + 1]):
        return
    piece.insert(i + 1, point)


def faces(open_, tol):
    """The exteriors of the faces that the open pieces close, and how many
    stretches of them close nothing."""
    pieces = [list(p) for p in open_ if len(p) >= 2]
    if not pieces:
        return [], 0
    ends = [p[0] for p in pieces] + [p[-1] for p in pieces]
    uf = Ends(ends)
    for _, a, b in pairs_within(ends, range(len(ends)), tol):
        uf.join(a, b)
    reach = tol
    for _ in range(3):
        reach *= 2
        degree = Counter(uf.find(k) for k in range(len(ends)))
        single = [k for k in range(len(ends)) if degree[uf.find(k)] == 1]
        taken = set()
        for _, a, b in pairs_within(ends, single, reach):
            if a not in taken and b not in taken and uf.find(a) != uf.find(b):
                taken.update((a, b))
                uf.join(a, b)
    n = len(pieces)
    for k, p in enumerate(pieces):
        p[0] = ends[uf.find(k)]
        p[-1] = ends[uf.find(n + k)]
    # An end within the tolerance of the inside of a piece meets it there:
    # the end becomes a point of that piece.
    kept = [k for k, p in enumerate(pieces) if len(set(p)) > 1]
    geoms = [LineString(pieces[k]) for k in kept]
    index = {id(g): k for k, g in zip(kept, geoms)}
    tree = STRtree(geoms)
    for end in set(ends[uf.find(k)] for k in range(len(ends))):
        for g in tree.query(Point(end).buffer(tol)):
            insert_on(pieces[index[id(g)]], end, tol)
    # A piece whose ends met each other without enclosing anything closes
    # nothing.
    dots = sum(1 for p in pieces if len(set(p)) <= 1)
    lines = MultiLineString([p for p in pieces if len(set(p)) > 1])
    noded = unary_union(lines)
    polygons, cuts, dangles, _ = polygonize_full(noded)
    return [Polygon(p.exterior) for p in polygons.geoms], len(cuts.geoms) + len(dangles.geoms) + dots


def odd_region(loops):
    region = Polygon()
    seen = set()
    for poly in loops:
        pts = list(poly.exterior.coords)[:-1]
        key = tuple(sorted((round(x, 6), round(y, 6)) for x, y in pts))
        if key in seen:  # the same outline drawn twice is one outline
            continue
        seen.add(key)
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
    loops, left = faces(open_, tol)
    outlines = [Polygon(p) for p in closed if len(p) > 2] + loops
    region = odd_region(outlines) if outlines else Polygon()
    text = " ".join("%s=%d" % (t, counts[t]) for t in TYPES if counts[t])
    line = "%s\t%s\t%.9g\t%d\t%d\t%.9g\t%d" % (
        path, text, region.area, len(outlines), branches(open_, 8 * tol),
        sum(p.exterior.length for p in outlines), left)
    return line, region, scale


def places(lines):
    """For each drawing given as
         drawing <TAB> path <TAB> x <TAB> y
         outline <TAB> x y x y ...      (the program's outlines, delivered units)
    one line "path <TAB> distance": how far the place (x, y) that the
    program's warning names lies from the area that the program's outlines
    and the reference's differ by (the place taken in delivered units or in
    the drawing's own, whichever lies nearer)."""
    drawings = []
    for line in lines:
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "drawing":
            drawings.append((fields[1], (float(fields[2]), float(fields[3])), []))
        elif fields[0] == "outline" and drawings:
            v = [float(n) for n in fields[1].split()]
            pts = list(zip(v[0::2], v[1::2]))
            if len(pts) > 2:
                drawings[-1][2].append(Polygon(pts))
    for path, (x, y), outlines in drawings:
        _, region, scale = reference(path)
        ours = odd_region(outlines) if outlines else Polygon()
        lost = make_valid(region).symmetric_difference(make_valid(ours))
        if lost.is_empty:
            print("%s\t%.9g" % (path, 0.0))
            continue
        print("%s\t%.9g" % (path, min(lost.distance(Point(x, y)), lost.distance(Point(x * scale, y * scale)))))


def main():
    if sys.argv[1:2] == ["--places"]:
        places(sys.stdin)
        return
    paths = sys.argv[1:] or [line.strip() for line in sys.stdin if line.strip()]
    for p in paths:
        try:
            print(reference(p)[0])
        except Exception as error:  # a file ezdxf cannot read: no reference
            print("%s\tERROR %s\t0\t0\t0\t0\t0" % (p, type(error).__name__))


if __name__ == "__main__":
    main()
