# The reference figures for drawings other programs wrote, from ezdxf and
# shapely (with --places, see places() below): for each DXF file named on
# the command line (or, one a line, on standard input), one line
#   path <TAB> counts <TAB> area <TAB> outlines <TAB> branches <TAB> length <TAB> open <TAB> every face
# counts: the model space's entities by type, "TYPE=n" separated by spaces;
# area: the odd-rule area of the drawing's closed outlines in drawing units
# squared, as the program delivers them (millimetres or inches when the
# drawing names its unit), 0 when it has none; outlines: how many closed
# outlines; branches: the points where three or more open pieces meet;
# length: the length of the outlines; open: how many stretches of the open
# pieces (between the points where pieces meet or cross) close no outline;
# every face: the area if every face of the pieces below were solid (the
# rule before the fewest lines crossed decided), where it differs from
# area, the faces' rule decides the part.
#
# The outlines are what the user drew, found independently of the program:
# - every curve is flattened by ezdxf within 0.001 delivered units, or a
#   hundred-thousandth of the drawing's size when that is finer;
# - closed curves are outlines as drawn;
# - the ends of the open pieces meet where they lie within the join
#   tolerance below (a share of the drawing's size, see drawing_size),
#   nearest first (ends still met by no other then within
#   2, 4 and 8 times it, two at a time); a meeting point never takes both
#   ends of one piece, so a chain of pieces shorter than the tolerance stays
#   a chain; an end still met by nothing is drawn onto the nearest line
#   within 4 times it, unless it is the stub past a crossing of that line
#   (no longer than 8 times it) or its piece runs along another line there
#   (it lies within 4 times it of one, 8 times it back from the end);
# - pieces whose ends meet two by two and close a chain are outlines as
#   drawn: a line that only crosses an outline changes nothing;
# - the other pieces (free ends, three or more meeting, overshooting
#   corners), together with the outlines one of their ends lies on, are
#   noded where they cross and meet, into the faces that shapely's
#   polygonize finds among them; a face is solid when the fewest lines
#   crossed to reach it from outside is odd, as a reader of the drawing
#   takes it: a closed outline inside the material stays a hole whatever
#   lines end on it, lines that end on outlines only divide the material,
#   and outlines that cross make a lens whether leads touch them or not;
#   a centre mark across a round end only crosses it (one drawn to the
#   circle, from one point of it to the opposite, is taken as drawn past
#   it), and a hole drawn as a narrow strip between two lines across it (a
#   spoke, a rib) is material; the solid faces together are one outline;
# - outlines that run within the tolerance of each other all along are one
#   outline (the same circle as a CIRCLE and as a polyline);
# - the solid is the symmetric difference of the outlines (the odd rule:
#   nested outlines alternate solid and hole), a self-crossing outline
#   counted by its own odd rule.
import math
import sys
import warnings
import heapq
from collections import Counter

import ezdxf
from ezdxf import path as ezpath
from ezdxf import recover
from shapely.geometry import LineString, MultiLineString, Point, Polygon
from shapely.ops import nearest_points, polygonize_full, unary_union
from shapely.strtree import STRtree
from shapely.validation import make_valid

warnings.simplefilter("ignore")  # shapely's notes on its next version

TYPES = ("POINT", "LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE", "INSERT")
FLATTEN = 0.001
RELATIVE_FLATTEN = 1e-5


def near(a, b, tol):
    return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 < tol * tol


def centre_marks(msp, scale, tol):
    """The LINEs drawn as centre marks to their circle: from a point of a
    CIRCLE, or of an ARC away from the arc's ends, to the opposite point
    through the centre. A reader takes them as the marks drawn past the
    circle; by id of the LINE."""
    rounds = {}  # cell of the centre -> (centre, radius, ARC's angles or None)
    for e in msp:
        if e.dxftype() not in ("CIRCLE", "ARC"):
            continue
        c = (e.dxf.center.x * scale, e.dxf.center.y * scale)
        angles = (e.dxf.start_angle, e.dxf.end_angle) if e.dxftype() == "ARC" else None
        rounds.setdefault((round(c[0] / tol), round(c[1] / tol)), []).append((c, e.dxf.radius * scale, angles))
    marks = set()
    for e in msp:
        if e.dxftype() != "LINE":
            continue
        a = (e.dxf.start.x * scale, e.dxf.start.y * scale)
        b = (e.dxf.end.x * scale, e.dxf.end.y * scale)
        m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        cell = (round(m[0] / tol), round(m[1] / tol))
        for di in (-1, 0, 1):
            for dj in (-1, 0, 1):
                for c, r, angles in rounds.get((cell[0] + di, cell[1] + dj), ()):
                    if not near(c, m, tol) or abs(math.dist(a, b) / 2 - r) > tol:
                        continue
                    if angles is not None:
                        ends = [(c[0] + r * math.cos(math.radians(t)), c[1] + r * math.sin(math.radians(t)))
                                for t in angles]
                        on = [(math.degrees(math.atan2(q[1] - c[1], q[0] - c[0])) - angles[0]) % 360 <=
                              (angles[1] - angles[0]) % 360 for q in (a, b)]
                        if not all(on) or any(near(q, end, tol) for q in (a, b) for end in ends):
                            continue
                    marks.add(id(e))
    return marks


def flattened(msp, scale, within):
    """The drawn entities flattened within `within` delivered units, in
    delivered units: (entity, points)."""
    out = []
    for e in msp:
        if e.dxftype() not in ("LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE"):
            continue
        try:
            p = ezpath.make_path(e)
        except Exception:
            continue
        pts = [(v.x * scale, v.y * scale) for v in p.flattening(within / scale)]
        if len(pts) >= 2:
            out.append((e, pts))
    return out


def clipped(a, b, box):
    """The segment a-b within the box (x0, y0, x1, y1), or None."""
    t0, t1 = 0.0, 1.0
    dx, dy = b[0] - a[0], b[1] - a[1]
    for p, q in ((-dx, a[0] - box[0]), (dx, box[2] - a[0]), (-dy, a[1] - box[1]), (dy, box[3] - a[1])):
        if p == 0:
            if q < 0:
                return None
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return None
    return (a[0] + t0 * dx, a[1] + t0 * dy), (a[0] + t1 * dx, a[1] + t1 * dy)


def quantile(spans, share):
    """Where share of the ink is reached, the ink of each (u0, u1, w) spread
    evenly over [u0, u1] (all of it at u0 when u1 == u0)."""
    total = sum(w for _, _, w in spans)
    target = share * total
    events = []  # (place, change of density, step)
    for u0, u1, w in spans:
        u0, u1 = min(u0, u1), max(u0, u1)
        if u1 > u0:
            events += [(u0, w / (u1 - u0), 0.0), (u1, -w / (u1 - u0), 0.0)]
        else:
            events.append((u0, 0.0, w))
    events.sort()
    reached, density, at = 0.0, 0.0, events[0][0]
    for place, change, step in events:
        grown = reached + density * (place - at)
        if grown >= target and density > 0:
            return at + (target - reached) / density
        reached, at = grown, place
        if reached + step >= target:
            return place
        reached += step
        density += change
    return at


def drawing_size(pieces):
    """The drawing's size, which its join tolerance follows: the larger
    side of the box that holds the middle 90 % of its ink (the length of its
    lines) in x and in y; a piece larger than the box of all the others
    counts only within that box unless it holds it (a construction line
    drawn far past the part makes the drawing no larger; an outline round
    the part counts whole)."""
    boxes = [(min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))
             for pts in pieces]
    # Each side of the box of the others: the pieces of the two outermost
    # boxes on that side.
    sides = [sorted(range(len(boxes)), key=lambda j: sign * boxes[j][k])[:2]
             for k, sign in ((0, 1), (1, 1), (2, -1), (3, -1))]
    xs, ys = ink_of(pieces, boxes, sides, True)
    if not xs:  # pieces that all lie apart: all their ink
        xs, ys = ink_of(pieces, boxes, sides, False)
    if not xs:
        return 0.0
    return max(quantile(xs, 0.95) - quantile(xs, 0.05), quantile(ys, 0.95) - quantile(ys, 0.05))


def ink_of(pieces, boxes, sides, clip):
    """The segments' ink along x and y: (u0, u1, length), each clipped to
    the box of the other pieces when `clip`."""
    xs, ys = [], []
    for i, pts in enumerate(pieces):
        box = tuple(boxes[sides[k][1] if sides[k][0] == i and len(sides[k]) > 1 else sides[k][0]][k]
                    for k in range(4))
        own = boxes[i]
        side = lambda b: max(b[2] - b[0], b[3] - b[1])
        if not clip or side(own) <= side(box) or (own[0] <= box[0] and own[1] <= box[1] and own[2] >= box[2] and
                                                  own[3] >= box[3]):
            box = own  # only a piece larger than the others together is cut to their box
        for a, b in zip(pts, pts[1:]):
            c = clipped(a, b, box)
            if c is None:
                continue
            w = math.dist(c[0], c[1])
            if w > 0:
                xs.append((c[0][0], c[1][0], w))
                ys.append((c[0][1], c[1][1], w))
    return xs, ys


def join_tolerance(size):
    """0.0254 mm for a drawing 100 mm across, a share of its size."""
    return 0.0254 / 100 * size if size > 0 else 1e-9


def pieces_of(msp, flat, scale, tol):
    closed, open_ = [], []
    marks = centre_marks(msp, scale, tol)
    for e, pts in flat:
        if id(e) in marks:
            # Drawn on past the circle, beyond the widest join (8 tol).
            (ax, ay), (bx, by) = pts[0], pts[-1]
            step = 10 * tol / math.dist(pts[0], pts[-1])
            pts = [(ax - (bx - ax) * step, ay - (by - ay) * step), (bx + (bx - ax) * step, by + (by - ay) * step)]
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
    """Union-find over the pieces' ends (end k of piece k % n: its start
    for k < n, else its end) that never joins both ends of one piece."""

    def __init__(self, points):
        self.points = points
        self.parent = list(range(len(points)))
        n = len(points) // 2
        self.pieces = [{k % n} for k in range(len(points))]

    def find(self, i):
        while self.parent[i] != i:
            self.parent[i] = self.parent[self.parent[i]]
            i = self.parent[i]
        return i

    def join(self, i, j):
        i, j = self.find(i), self.find(j)
        if i == j or self.pieces[i] & self.pieces[j]:
            return False
        keep, gone = min(i, j), max(i, j)
        self.parent[gone] = keep
        self.pieces[keep] |= self.pieces[gone]
        return True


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
    inside (not within tol of either end, nor on a point already there);
    the piece's point the given one is taken as (one of its ends when it
    lies within tol of it), or None when it lies farther from the piece."""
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
        return None
    _, i, _ = best
    for end in (piece[0], piece[-1]):
        if near(point, end, tol):
            return end
    if point not in (piece[i], piece[i + 1]):
        piece.insert(i + 1, point)
    return point


def meeting_points(pieces, tol):
    """The meeting point of each end (index as in Ends)."""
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
            if a not in taken and b not in taken and uf.join(a, b):
                taken.update((a, b))
    return [uf.find(k) for k in range(len(ends))], ends


def chains(pieces, node, ends):
    """Splits the pieces into the loops of pieces that meet two by two
    (each as its points in order, with its pieces) and the rest (piece
    indices)."""
    n = len(pieces)
    at = {}  # meeting point -> [(piece, 0 for its start, 1 for its end)]
    for k in range(2 * n):
        at.setdefault(node[k], []).append((k % n, k // n))
    seen, loops, rest = set(), [], []
    for first in range(n):
        if first in seen:
            continue
        # The pieces linked to this one through their meeting points.
        group, todo = {first}, [first]
        while todo:
            k = todo.pop()
            for end in (node[k], node[n + k]):
                for other, _ in at[end]:
                    if other not in group:
                        group.add(other)
                        todo.append(other)
        seen |= group
        if any(len(at[node[k]]) != 2 or len(at[node[n + k]]) != 2 for k in group):
            rest.extend(sorted(group))
            continue
        # A loop: walk it from its first piece.
        points, piece, forward = [], first, True
        while True:
            run = pieces[piece] if forward else pieces[piece][::-1]
            points.extend(run[1:-1])
            arrive = node[n + piece] if forward else node[piece]
            points.append(ends[arrive])
            came = (piece, 1 if forward else 0)
            piece, side = next(e for e in at[arrive] if e != came)
            forward = side == 0
            if piece == first and forward:
                break
        loops.append((points, group))
    return loops, rest


def outlines_of(closed, open_, tol):
    """The outlines as drawn (see the head of this file), and how many
    stretches of the open pieces close nothing."""
    rings = [p for p in closed if len(p) > 2]
    pieces = [list(p) for p in open_]
    # A piece whose own ends meet is closed, when it encloses more than its
    # ends' gap.
    for p in list(pieces):
        if near(p[0], p[-1], tol) and LineString(p).length > 4 * tol:
            rings.append(p)
            pieces.remove(p)
    loops, rest, dots = [], [], 0
    if pieces:
        node, ends = meeting_points(pieces, tol)
        n = len(pieces)
        for k, p in enumerate(pieces):
            p[0], p[-1] = ends[node[k]], ends[node[n + k]]
        loops, rest = chains(pieces, node, ends)
        # A loop that shares a side with another piece is arranged with
        # the rest.
        others = [LineString(p) for p in pieces + rings]
        owner = {id(g): k for k, g in enumerate(others)}
        tree = STRtree(others)
        for points, group in list(loops):
            if any(owner[id(g)] not in group and others[k].intersection(g.buffer(tol)).length > 10 * tol
                   for k in group for g in tree.query(others[k].buffer(tol))):
                loops.remove((points, group))
                rest.extend(group)
        loops = [points for points, _ in loops]
    # Loops of no area (a line drawn twice) bound nothing.
    drawn = []
    for ring in rings + loops:
        poly = make_valid(Polygon(ring)) if len(set(ring)) > 2 else Polygon()
        if not poly.is_empty and poly.area > tol * poly.length / 4:
            drawn.append(ring)
        else:
            dots += 1
    drawn = one_of_each(drawn, tol)
    entity = [any(ring is r for r in rings) for ring in drawn]  # a closed entity, not a loop of pieces
    # The rest, with the outlines one of its ends lies on, are arranged.
    rest = [pieces[k] for k in rest]
    dots += sum(1 for p in rest if len(set(p)) <= 1)
    rest = [p for p in rest if len(set(p)) > 1]
    loops = [list(ring) + [ring[0]] for ring in drawn]
    touched = set()
    # An end that lies within tol of a piece or outline becomes its point,
    # or moves onto the end it lies near (a line drawn to a circle's point
    # at 0 degrees ends where the circle starts, not a rounding away).
    lines = rest + loops
    geoms = [LineString(p) for p in lines]
    index = {id(g): k for k, g in enumerate(geoms)}
    tree = STRtree(geoms) if geoms else None
    moved = {}
    met = set()  # ends that lie within tol of a line other than their own
    for end in set([p[0] for p in rest] + [p[-1] for p in rest]):
        for g in tree.query(Point(end).buffer(tol)):
            k = index[id(g)]
            at = insert_on(lines[k], end, tol)
            if at is not None and not (k < len(rest) and end in (rest[k][0], rest[k][-1])):
                met.add(end)
            if at is not None and k >= len(rest):
                touched.add(k - len(rest))
                if at != end:
                    moved[end] = at
    for p in rest:
        p[0], p[-1] = moved.get(p[0], p[0]), moved.get(p[-1], p[-1])
    slip_to_lines(rest, lines, geoms, index, tree, met, touched, tol)
    arranged = rest + [loops[k] for k in sorted(touched)]
    entities = [False] * len(rest) + [entity[k] for k in sorted(touched)]
    touch_where_near(arranged, tol)
    kept = [ring for k, ring in enumerate(drawn) if k not in touched]
    faces, solid = [], []
    if arranged:
        noded = unary_union(MultiLineString(arranged))
        polygons, cuts, dangles, _ = polygonize_full(noded)
        faces = list(polygons.geoms)
        dots += len(cuts.geoms) + len(dangles.geoms)
        around = [Polygon(ring) for ring in kept]
        solid = solid_faces(faces, list(getattr(noded, "geoms", [noded])), arranged, len(rest), tol, around,
                            entities)
    exteriors = [list(p.exterior.coords)[:-1] for p in faces]
    every_face = [Polygon(p) for p in one_of_each(kept + exteriors, tol)]
    # A face that repeats an outline kept as drawn is that outline.
    kept = [ring for ring in kept if not any(repeat_of(Polygon(ring), Polygon(e), tol) for e in exteriors)]
    region = unary_union([f for f, s in zip(faces, solid) if s]) if any(solid) else Polygon()
    pieces = [] if region.is_empty else list(getattr(region, "geoms", [region]))
    return [Polygon(p) for p in one_of_each(kept, tol)] + pieces, dots, every_face


def clear_of(own, line, first, stretch):
    """Whether the piece runs at least stretch from its end (its first or
    its last) before it meets or crosses the line."""
    met = own.intersection(line)
    if met.is_empty:
        return True
    along = [own.project(Point(c)) for g in getattr(met, "geoms", [met]) for c in g.coords]
    return (min(along) if first else own.length - max(along)) > stretch


def slip_to_lines(rest, lines, geoms, index, tree, met, touched, tol):
    """An end that meets nothing is drawn onto the nearest line within 4 tol
    from which its piece runs clear for 8 tol back from the end (it is no
    stub past a crossing), where its piece, 8 tol back from the end, lies
    farther than 4 tol from every other line."""
    slip = 4 * tol
    count = Counter([p[0] for p in rest] + [p[-1] for p in rest])
    found = []
    for j, p in enumerate(rest):
        own = LineString(p)
        if own.length <= 2 * slip:
            continue
        for first in (True, False):
            end = p[0] if first else p[-1]
            if count[end] != 1 or end in met:
                continue
            back = own.interpolate(2 * slip if first else own.length - 2 * slip)
            if any(index[id(g)] != j and g.distance(back) < slip for g in tree.query(back.buffer(slip))):
                continue
            best = None
            for g in tree.query(Point(end).buffer(slip)):
                k = index[id(g)]
                if k == j or not clear_of(own, g, first, 2 * slip):
                    continue
                d = g.distance(Point(end))
                if d < slip and (best is None or d < best[0]):
                    best = (d, k)
            if best is not None:
                found.append((best[0], j, first, best[1]))
    for _, j, first, k in sorted(found):
        end = rest[j][0] if first else rest[j][-1]
        q = nearest_points(geoms[k], Point(end))[0]
        at = (q.x, q.y)
        for line_end in (lines[k][0], lines[k][-1]):
            if near(at, line_end, tol):
                at = line_end
        if at not in (lines[k][0], lines[k][-1]):
            insert_on(lines[k], at, tol)
        if first:
            rest[j][0] = at
        else:
            rest[j][-1] = at
        if k >= len(rest):
            touched.add(k - len(rest))


def solid_faces(faces, segments, lines, open_count, tol, around=(), entities=()):
    """Which of the faces (polygonize's, of the noded segments of the lines:
    open pieces first, then the closed outlines) are solid: those reached
    from outside across an odd number of sides at the fewest, where a side
    of a closed outline counts one, and so does the border of what lies
    around (the outside, or a face's hole), and a line that only divides
    counts none. A closed outline is a loop of strokes meeting end to end;
    a stroke is a run of one line's segments that bound faces. A line that
    ends on another (a T), or runs on into lines that close nothing, only
    divides (an axis, a hatch, a lead between two outlines), and so does
    a stroke of an open line that runs on past both its ends, each on a
    closed outline (a centre mark across a round end). The faces
    inside a hole that touches its face's outer boundary where lines run
    on through (a curl of a line that crosses itself) are solid with that
    face. A wire, a lone straight line from one closed entity to another
    that nothing ends on or crosses, counts nothing on the border of an
    outside that no outline kept as drawn lies around: three wires from
    terminal to terminal close no plate. Strips drawn between lines are
    made material last (strips())."""
    eps = tol * 1e-3
    rims = [f.boundary for f in faces]
    holes = [MultiLineString([h.coords for h in f.interiors]) if f.interiors else None for f in faces]
    rim_index = {id(r): k for k, r in enumerate(rims)}
    rim_tree = STRtree(rims)
    line_geoms = [LineString(p) for p in lines]
    line_index = {id(g): k for k, g in enumerate(line_geoms)}
    line_tree = STRtree(line_geoms)
    # The segments that bound faces: their faces and the lines they lie on
    # (in the order of the lines).
    sides = []  # (segment, faces, lines)
    for seg in segments:
        if seg.length < eps:
            continue
        mid = seg.interpolate(0.5, normalized=True)
        near = mid.buffer(eps)
        on = sorted(rim_index[id(r)] for r in rim_tree.query(near) if r.distance(mid) < eps)
        if on:
            owners = sorted(line_index[id(g)] for g in line_tree.query(near) if g.distance(mid) < eps)
            sides.append((seg, on, owners))
    # Strokes: the segments of one line chained where two of them meet; a
    # stroke of segments that earlier lines hold too (a line drawn twice)
    # is left out. Points closer than eps (noding's roundings) are one.
    def key(q):
        return (round(q[0] / eps), round(q[1] / eps))

    by_line = {}
    for k, (_, _, owners) in enumerate(sides):
        for line in owners:
            by_line.setdefault(line, []).append(k)
    stroke_of = {}  # (side, line) -> stroke
    ends, own, line_of = [], [], []  # per stroke: its end points; whether it holds a side first; its line
    for line, ks in by_line.items():
        at = {}
        for k in ks:
            for q in (sides[k][0].coords[0], sides[k][0].coords[-1]):
                at.setdefault(key(q), []).append(k)
        for k in ks:
            if (k, line) in stroke_of:
                continue
            stroke = len(ends)
            stroke_of[(k, line)] = stroke
            found, first, todo = [], False, [k]
            while todo:
                j = todo.pop()
                first = first or sides[j][2][0] == line
                for q in map(key, (sides[j][0].coords[0], sides[j][0].coords[-1])):
                    if len(at[q]) != 2:
                        found.append(q)
                        continue
                    for i in at[q]:
                        if (i, line) not in stroke_of:
                            stroke_of[(i, line)] = stroke
                            todo.append(i)
            ends.append(found)
            own.append(first)
            line_of.append(line)

    def runs_on(line, q):
        p = Point(q[0] * eps, q[1] * eps)
        return line < open_count and all(p.distance(Point(e)) > tol for e in (lines[line][0], lines[line][-1]))

    def on_closed(q):
        p = Point(q[0] * eps, q[1] * eps)
        return any(line_index[id(g)] >= open_count and g.distance(p) < 2 * eps
                   for g in line_tree.query(p.buffer(2 * eps)))

    crossing = [len(e) == 2 and all(runs_on(line, q) and on_closed(q) for q in e)
                for e, line in zip(ends, line_of)]
    links = [e if o and not c else [] for e, o, c in zip(ends, own, crossing)]
    bridge = bridges(links)
    # A chain of straight lines meeting end to end at a corner, both of
    # whose ends lie on closed outlines, closes an outline with the stretch
    # between them (a keyhole's slot on its bore): there the closed outlines
    # link the points round them too. A lone line between two points of
    # closed outlines (a hatch line, a spoke) has no corner and only
    # divides.
    corners = Counter(key(q) for p in lines[:open_count] if len(p) == 2 for q in (p[0], p[-1]))
    round_links = [[key(seg.coords[0]), key(seg.coords[-1])] for seg, _, owners in sides if owners[0] >= open_count]
    bridge_round = bridges(links + round_links)[:len(ends)]

    def closes(t):
        return not bridge[t] or (not bridge_round[t] and len(lines[line_of[t]]) == 2 and
                                 any(corners[q] >= 2 for q in ends[t]))

    # The lines that close an outline themselves, and the wires.
    closing = set(line_of[t] for t in range(len(ends)) if own[t] and not crossing[t] and closes(t))

    def entity_at(q):
        p = Point(q)
        return {line_index[id(g)] for g in line_tree.query(p.buffer(2 * eps))
                if line_index[id(g)] >= open_count and entities[line_index[id(g)]] and g.distance(p) < 2 * eps}

    wires = set()
    for line, ks in by_line.items():
        if line >= open_count or line in closing or len(lines[line]) != 2 or len(ks) != 1:
            continue
        at_start, at_end = entity_at(lines[line][0]), entity_at(lines[line][-1])
        if at_start and at_end and at_start != at_end:
            wires.add(line)
    # Across each side: (face, face or None for the outside, the closed
    # outlines that run along it).
    crossings = []
    for k, (seg, on, owners) in enumerate(sides):
        mid = seg.interpolate(0.5, normalized=True)
        strokes = {stroke_of[(k, line)] for line in owners}
        counts = sum(1 for t in strokes if own[t] and not crossing[t] and closes(t) and len(ends[t]) != 1)
        if any(holes[f] is not None and holes[f].distance(mid) < eps for f in on):
            counts = max(counts, 1)
        crossings.append((on[0], on[1] if len(on) > 1 else None, counts))
    # A sliver between two lines that run within the tolerance of each
    # other (arcs drawn over each other, flattened apart) is no face: it
    # is crossed with the side beyond it.
    sliver = [f.area <= tol * f.length / 4 for f in faces]
    depth = [None] * len(faces)
    heap = []
    neighbours = [[] for _ in faces]
    for (seg, _, owners), (a, b, cost) in zip(sides, crossings):
        if b is None:
            empty = not any(poly.contains(seg.interpolate(0.5, normalized=True)) for poly in around)
            wire = cost == 0 and empty and any(line in wires for line in owners)
            heap.append((cost if wire else max(cost, 1), a))
        else:
            neighbours[a].append((b, cost))
            neighbours[b].append((a, cost))
    heapq.heapify(heap)
    while heap:
        d, f = heapq.heappop(heap)
        if depth[f] is not None and depth[f] <= d:
            continue
        depth[f] = d
        for g, cost in neighbours[f]:
            heapq.heappush(heap, (d + (0 if sliver[g] else cost), g))
    solid = [d is not None and d % 2 == 1 and not thin for d, thin in zip(depth, sliver)]
    # Curls: a face all of whose sides it shares with one face F, and whose
    # boundary meets the rest of F's outer boundary at a point that is no
    # end of a line.
    line_ends = [Point(p[0]) for p in lines[:open_count]] + [Point(p[-1]) for p in lines[:open_count]]
    across = [set() for _ in faces]
    points = [set() for _ in faces]
    for (seg, on, _), (a, b, _) in zip(sides, crossings):
        across[a].add(b)
        if b is not None:
            across[b].add(a)
        for f in on:
            points[f].update((key(seg.coords[0]), key(seg.coords[-1])))
    for i in range(len(faces)):
        beyond = set()
        for g in across[i]:
            beyond |= across[g] - {i} if g is not None and sliver[g] else {g}
        if sliver[i] or len(beyond) != 1 or None in beyond:
            continue
        f = next(iter(beyond))
        rest = set()
        shell = faces[f].exterior
        for (seg, on, _) in sides:
            if f in on and i not in on and shell.distance(seg.interpolate(0.5, normalized=True)) < eps:
                rest.update((key(seg.coords[0]), key(seg.coords[-1])))
        touch = points[i] & rest
        if touch and not any(Point(q[0] * eps, q[1] * eps).distance(e) < tol for q in touch for e in line_ends):
            solid[i] = solid[f]
    # A face that shares all its sides with one face F (through the
    # slivers beside it), whose boundary meets the other sides at one
    # point only, where those divide faces filled alike (a heater's wire
    # crossing itself in a lens, the wire running on through the part), is
    # a closed outline of its own, not a curl: its fill is the opposite of
    # F's, as where it stands alone.
    fill = list(solid)
    for i in range(len(faces)):
        group = {i} | {g for g in across[i] if g is not None and sliver[g]}
        beyond = across[i] - group
        if sliver[i] or len(beyond) != 1 or None in beyond:
            continue
        f = next(iter(beyond))
        corners = set()
        for seg, on, _ in sides:
            if i not in on:
                continue
            corners.update((key(seg.coords[0]), key(seg.coords[-1])))
        others = [(seg, a, b) for (seg, on, _), (a, b, _) in zip(sides, crossings) if not set(on) & group]
        meet = []
        for seg, _, _ in others:
            meet += [q for q in corners & {key(seg.coords[0]), key(seg.coords[-1])}]
        # Points closer than the tolerance (noding's crossings of lines
        # drawn over each other) are one.
        if not meet or any(math.dist(q, meet[0]) * eps > 2 * tol for q in meet):
            continue
        if all(fill[a] == (b is not None and fill[b]) for seg, a, b in others
               if not sliver[a] and (b is None or not sliver[b]) and
               any(math.dist(key(e), meet[0]) * eps <= 2 * tol for e in (seg.coords[0], seg.coords[-1]))):
            solid[i] = not fill[f]
    strips(faces, sides, crossings, solid, sliver, lines, open_count, closing, tol, around)
    return solid


def strips(faces, sides, crossings, solid, sliver, lines, open_count, closing, tol, around):
    """Strips of material drawn between two lines (a spoke, a rib, a bridge,
    the bars of a grille), made material whatever their width. A strip's
    lines are straight open lines that close no outline, drawn as a pair:
    parallel or tapering (no more than 35 degrees apart, the narrow end at
    least a fifth of the wide one), facing each other across a hole, which
    goes on beyond both. The strip is the hole between them, up to the
    border of what lies across (material, or the outside of a hole kept as
    drawn) at their ends; lines that cross it divide it. Lines side by side
    make a ladder, each pairing with the one before or after it: the
    reading taken is the one with the fewest lines between two holes, or
    between two strips off the middle of them, then the least taper, then
    the least width. Where a strip so taken is like a hole beside it (lines
    equally spaced), nothing is taken. Whether a face is a hole is its fill
    among the faces, turned by each closed outline kept as drawn around it
    (`around`)."""
    eps = tol * 1e-3
    was = list(solid)

    def fill(f):
        return 0 if f is None else int(was[f])

    def straight(p):
        chord = LineString([p[0], p[-1]])
        return chord.length > 2 * tol and all(chord.distance(Point(q)) <= tol for q in p)

    cand = [k for k in range(open_count) if k not in closing and straight(lines[k])]
    if len(cand) < 2:
        return
    ends = {k: (lines[k][0], lines[k][-1]) for k in cand}

    def side_of(k, q):
        (ax, ay), (bx, by) = ends[k]
        return 0 if (bx - ax) * (q[1] - ay) - (by - ay) * (q[0] - ax) >= 0 else 1

    def middle(k):
        (ax, ay), (bx, by) = ends[k]
        return ((ax + bx) / 2, (ay + by) / 2)

    def taper(p, q):
        (ax, ay), (bx, by) = ends[p]
        (cx, cy), (dx, dy) = ends[q]
        u, v = (bx - ax, by - ay), (dx - cx, dy - cy)
        return math.degrees(math.atan2(abs(u[0] * v[1] - u[1] * v[0]), abs(u[0] * v[0] + u[1] * v[1])))

    def end_widths(p, q):
        a, b = ends[p]
        c, d = ends[q]
        if math.dist(a, c) + math.dist(b, d) <= math.dist(a, d) + math.dist(b, c):
            w = (math.dist(a, c), math.dist(b, d))
        else:
            w = (math.dist(a, d), math.dist(b, c))
        return min(w), max(w)

    # By face: its sides (index in sides); by side of a candidate line that
    # no closed outline runs along: the line.
    of_face = [[] for _ in faces]
    for k, (_, on, _) in enumerate(sides):
        for f in on:
            of_face[f].append(k)
    line_of_side = {}
    for k, (_, _, owners) in enumerate(sides):
        if crossings[k][2] == 0:
            ls = [o for o in owners if o in ends]
            if ls:
                line_of_side[k] = ls[0]

    def across(k, f):
        a, b, _ = crossings[k]
        return b if a == f else a

    def beside(k, side):
        """The point tol / 4 beside the middle of side k, on the left (0)
        or the right (1) of its line."""
        (ax, ay), (bx, by) = ends[line_of_side[k]]
        step = (1 if side == 0 else -1) * tol / 4 / math.hypot(bx - ax, by - ay)
        mid = sides[k][0].interpolate(0.5, normalized=True)
        return Point(mid.x - (by - ay) * step, mid.y + (bx - ax) * step)

    def face_side(f, k):
        """The side of side k's line on which face f lies there."""
        return 0 if faces[f].contains(beside(k, 0)) else 1

    # The gaps: faces with two lines facing each other as a pair, and no
    # third line pairing with either.
    gaps = {}
    for i, face in enumerate(faces):
        if sliver[i] or face.interiors:
            continue
        on = sorted({(line_of_side[k], face_side(i, k)) for k in of_face[i] if k in line_of_side})
        pairs = []
        for x in range(len(on)):
            for y in range(x + 1, len(on)):
                (p, p_side), (q, q_side) = on[x], on[y]
                if p == q or p_side != side_of(p, middle(q)) or q_side != side_of(q, middle(p)):
                    continue
                narrow, wide = end_widths(p, q)
                if taper(p, q) <= 35 and narrow >= 0.2 * wide and wide > tol and \
                        not LineString(ends[p]).intersects(LineString(ends[q])):
                    pairs.append((p, q))
        for p, q in pairs:
            if sum(1 for o in pairs if p in o) == 1 and sum(1 for o in pairs if q in o) == 1:
                gaps.setdefault((p, q), []).append(i)

    # Each gap grown across lines that cross it, then judged: of one fill,
    # a hole, the hole going on beyond its lines, material (or the outside)
    # across the rest, its lines' ends there.
    valid = {}
    for (p, q), seeds in gaps.items():
        f0 = fill(seeds[0])
        region = set(seeds)
        todo = list(seeds)
        while todo:
            f = todo.pop()
            for k in of_face[f]:
                g = across(k, f)
                if k in line_of_side and line_of_side[k] in (p, q) or crossings[k][2] > 0 or g is None or g in region:
                    continue
                if sliver[g] or faces[g].interiors or fill(g) != f0:
                    continue
                if any(line_of_side.get(j) in (p, q) and
                       face_side(g, j) != side_of(line_of_side[j], middle(q if line_of_side[j] == p else p))
                       for j in of_face[g]):
                    continue
                region.add(g)
                todo.append(g)
        ok, walls, area = True, [], 0.0
        for f in region:
            area += faces[f].area
            for k in of_face[f]:
                g = across(k, f)
                if k in line_of_side and line_of_side[k] in (p, q):
                    ok = ok and g not in region and fill(g) == f0
                elif g not in region:
                    ok = ok and fill(g) != f0
                    walls.append(sides[k][0])
        for line in (p, q):
            ok = ok and all(any(w.distance(Point(e)) < 2 * eps for w in walls) for e in ends[line])
        # Whether it is a hole: beside a line within it (its middle may lie
        # in an island kept as drawn).
        f, k = next((f, k) for f in region for k in of_face[f] if line_of_side.get(k) in (p, q))
        point = beside(k, face_side(f, k))
        if ok and (f0 + sum(1 for poly in around if poly.contains(point))) % 2 == 0:
            length = (math.dist(*ends[p]) + math.dist(*ends[q])) / 2
            valid[(p, q)] = (region, taper(p, q), area / length)
    if not valid:
        return

    # The ladders.
    at = {}
    forked = set()
    for (p, q) in valid:
        for line, other in ((p, q), (q, p)):
            slot = (line, side_of(line, middle(other)))
            if slot in at:
                forked.add(line)
            at[slot] = (p, q)
    links = {}
    for (p, q) in valid:
        links.setdefault(p, []).append(q)
        links.setdefault(q, []).append(p)

    def alike(g, h):
        _, tg, wg = valid[g]
        _, th, wh = valid[h]
        return abs(tg - th) <= 2 and abs(wg - wh) <= 0.1 * max(wg, wh)

    def line_cost(left, lt, right, rt):
        if not lt and not rt:
            return (2, 0.0, 0.0)
        if lt and rt:
            return (1 if alike(left, right) else 3, 0.0, 0.0)
        return (0, 0.0, 0.0)

    def add(a, b):
        return (a[0] + b[0], a[1] + b[1], a[2] + b[2])

    def less(a, b):
        if a[0] != b[0]:
            return a[0] < b[0]
        if abs(a[1] - b[1]) > 1e-6 * (1 + abs(a[1]) + abs(b[1])):
            return a[1] < b[1]
        return a[2] < b[2] - 1e-9 * (abs(a[2]) + abs(b[2]))

    seen = set()
    flip = set()
    for start in sorted(links):
        if start in seen:
            continue
        group, todo = {start}, [start]
        while todo:
            for o in links[todo.pop()]:
                if o not in group:
                    group.add(o)
                    todo.append(o)
        seen |= group
        if group & forked:
            continue
        ends_ = [l for l in sorted(group) if len(links[l]) == 1]
        round_ = not ends_
        line = ends_[0] if ends_ else min(group)
        order = []
        g = next(v for (l, _), v in sorted(at.items()) if l == line)
        while g is not None and (not order or g != order[0]):
            order.append(g)
            line = g[1] if g[0] == line else g[0]
            nxt = [v for (l, _), v in at.items() if l == line and v != g]
            g = nxt[0] if nxt else None
        n = len(order)
        best = None
        for first in ((1, 0) if round_ else (None,)):
            # cost[k][s]: the least cost up to gap k, gap k taken (s = 1).
            cost = [[None, None] for _ in order]
            came = [[0, 0] for _ in order]
            for s_ in (0, 1):
                if first is None or s_ == first:
                    c = (0, valid[order[0]][1], valid[order[0]][2]) if s_ else (0, 0.0, 0.0)
                    cost[0][s_] = c if round_ else add(c, line_cost(None, False, order[0], s_))
            for k in range(1, n):
                for s_ in (0, 1):
                    for r in (0, 1):
                        if cost[k - 1][r] is None:
                            continue
                        c = add(cost[k - 1][r], line_cost(order[k - 1], r, order[k], s_))
                        c = add(c, (0, valid[order[k]][1], valid[order[k]][2]) if s_ else (0, 0.0, 0.0))
                        if cost[k][s_] is None or less(c, cost[k][s_]):
                            cost[k][s_], came[k][s_] = c, r
            for s_ in (0, 1):
                if cost[n - 1][s_] is None:
                    continue
                end = add(cost[n - 1][s_], line_cost(order[n - 1], s_, order[0], first) if round_
                          else line_cost(order[n - 1], s_, None, False))
                if best is None or less(end, best[0]):
                    taken, at_ = [0] * n, s_
                    for k in range(n - 1, -1, -1):
                        taken[k] = at_
                        at_ = came[k][at_]
                    best = (end, taken)
        taken = best[1]
        beside = [[j % n for j in (k - 1, k + 1) if round_ or 0 <= j < n] for k in range(n)]
        settled = not any(taken[k] and not taken[j] and alike(order[k], order[j])
                          for k in range(n) for j in beside[k])
        if settled:
            for k in range(n):
                if taken[k]:
                    flip |= valid[order[k]][0]
    for f in flip:
        solid[f] = not was[f]


def bridges(ends):
    """Of the strokes (each given by its end points: two, or none for one
    that closes on itself), those on no loop of strokes meeting at their
    ends: the bridges of the graph of their end points."""
    at = {}
    for s, e in enumerate(ends):
        if len(e) == 2 and e[0] != e[1]:
            at.setdefault(e[0], []).append((e[1], s))
            at.setdefault(e[1], []).append((e[0], s))
    bridge = [False] * len(ends)
    found, low, time = {}, {}, 0
    for root in at:
        if root in found:
            continue
        found[root] = low[root] = time
        time += 1
        path = [(root, None, iter(at[root]))]
        while path:
            node, via, rest = path[-1]
            step = next(rest, None)
            if step is not None:
                to, s = step
                if s == via:
                    continue
                if to not in found:
                    found[to] = low[to] = time
                    time += 1
                    path.append((to, s, iter(at[to])))
                else:
                    low[node] = min(low[node], found[to])
                continue
            path.pop()
            if path:
                parent = path[-1][0]
                low[parent] = min(low[parent], low[node])
                if low[node] > found[parent]:
                    bridge[via] = True
    return bridge


def touch_where_near(lines, tol):
    """Two of the lines that come within tol of each other without meeting
    (arcs drawn tangent to each other, whose flattenings pass each other by
    a hair or cross by one) touch at the middle of their closest points."""
    geoms = [LineString(p) for p in lines]
    index = {id(g): k for k, g in enumerate(geoms)}
    tree = STRtree(geoms) if geoms else None
    for i, g in enumerate(geoms):
        for h in tree.query(g.buffer(tol)):
            j = index[id(h)]
            if j <= i or g.intersects(h) or g.distance(h) >= tol:
                continue
            a, b = nearest_points(g, h)
            m = ((a.x + b.x) / 2, (a.y + b.y) / 2)
            if any(near(m, e, tol) for e in (lines[i][0], lines[i][-1], lines[j][0], lines[j][-1])):
                continue  # an end near a line: met already
            insert_on(lines[i], m, tol)
            insert_on(lines[j], m, tol)


def one_of_each(rings, tol):
    """The rings, each run within tol (and the flattening) of an earlier one
    all along left out."""
    polys = [Polygon(r) for r in rings]
    boxes = [p.envelope for p in polys]
    index = {id(b): i for i, b in enumerate(boxes)}
    tree = STRtree(boxes)
    kept = set()
    for i, p in enumerate(polys):
        earlier = (index[id(b)] for b in tree.query(boxes[i]))
        if not any(j in kept and repeat_of(polys[j], p, tol) for j in earlier):
            kept.add(i)
    return [rings[i] for i in sorted(kept)]


def repeat_of(a, b, tol):
    reach = tol + 2 * FLATTEN
    return (abs(abs(a.area) - abs(b.area)) <= reach * max(a.length, b.length)
            # (GEOS measures rings from their first points; lines all along)
            and LineString(a.exterior.coords).hausdorff_distance(LineString(b.exterior.coords)) <= reach)


def odd_region(loops):
    region = Polygon()
    for poly in loops:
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
    # The join tolerance follows the drawing's size, whatever its unit; a
    # small drawing's curves are flattened again within a hundred-thousandth
    # of its size (the program's lie within 1.25e-4 of their radius).
    flat = flattened(msp, scale, FLATTEN)
    size = drawing_size([pts for _, pts in flat])
    if 0 < size * RELATIVE_FLATTEN < FLATTEN:
        flat = flattened(msp, scale, size * RELATIVE_FLATTEN)
    tol = join_tolerance(size)
    closed, open_ = pieces_of(msp, flat, scale, tol)
    outlines, left, every_face = outlines_of(closed, open_, tol)
    region = odd_region(outlines) if outlines else Polygon()
    every_face_area = odd_region(every_face).area if every_face else 0.0
    text = " ".join("%s=%d" % (t, counts[t]) for t in TYPES if counts[t])
    line = "%s\t%s\t%.9g\t%d\t%d\t%.9g\t%d\t%.9g" % (
        path, text, region.area, len(outlines), branches(open_, 8 * tol),
        sum(p.boundary.length for p in outlines), left, every_face_area)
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
            print("%s\tERROR %s\t0\t0\t0\t0\t0\t0" % (p, type(error).__name__))


if __name__ == "__main__":
    main()
