#include <cmath>
#include <random>
#include <type_traits>
#include <utility>

#include "rv/exception.h"
#include "rv/quad_edge.h"

// DeleteEdge finds the record from its e0: the record must begin with it.
static_assert(std::is_standard_layout_v<QuadEdgeRecord>);

namespace {

// Records are made in blocks of this many: one allocation per block.
constexpr std::size_t kEdgeBlock = 1024;

// Walks per Locate: the first and ten restarts.
constexpr int kWalks = 11;

QuadEdgeRecord* RecordOf(QuadEdge* e)
{
    return reinterpret_cast<QuadEdgeRecord*>(e - e->num);
}

}  // namespace

struct QuadEdgeSubdivision::Jitter {
    std::mt19937 generator{5489u};

    // Uniform in [0, 1], both ends included.
    double Next() { return static_cast<double>(generator()) / 4294967295.0; }
};

QuadEdgeSubdivision::QuadEdgeSubdivision(const Point& a, const Point& b, const Point& c)
    : jitter_(std::make_unique<Jitter>())
{
    // Inserting relies on the inner face lying left of a→b→c; NaN fails too.
    if (!CCW(a, b, c)) throw rv::Exception("QuadEdgeSubdivision: the starting triangle must run counter-clockwise");
    corners_[0] = std::make_shared<Point>(a);
    corners_[1] = std::make_shared<Point>(b);
    corners_[2] = std::make_shared<Point>(c);
    QuadEdge* ea = MakeEdge();
    ea->SetEndPoints(corners_[0], corners_[1]);
    QuadEdge* eb = MakeEdge();
    ea->Sym()->Splice(eb);
    eb->SetEndPoints(corners_[1], corners_[2]);
    QuadEdge* ec = MakeEdge();
    eb->Sym()->Splice(ec);
    ec->SetEndPoints(corners_[2], corners_[0]);
    ec->Sym()->Splice(ea);
    startingEdge_ = ea;
}

QuadEdgeSubdivision::~QuadEdgeSubdivision() = default;

QuadEdge* QuadEdgeSubdivision::MakeEdge()
{
    if (blocks_.empty() || blockUsed_ == kEdgeBlock) {
        blocks_.push_back(std::make_unique<QuadEdgeRecord[]>(kEdgeBlock));
        blockUsed_ = 0;
    }
    QuadEdgeRecord* record = &blocks_.back()[blockUsed_++];
    records_.push_back(record);
    return &record->e[0];
}

QuadEdge* QuadEdgeSubdivision::Connect(QuadEdge* a, QuadEdge* b)
{
    QuadEdge* e = MakeEdge();
    e->Splice(a->Lnext());
    e->Sym()->Splice(b);
    e->SetEndPoints(a->Sym()->origin, b->origin);
    return e;
}

void QuadEdgeSubdivision::DeleteEdge(QuadEdge* e)
{
    e->Splice(e->Oprev());
    e->Sym()->Splice(e->Sym()->Oprev());
    RecordOf(e)->deleted = 1;
}

bool QuadEdgeSubdivision::IsCorner(const Point& p) const
{
    return p == *corners_[0] || p == *corners_[1] || p == *corners_[2];
}

bool QuadEdgeSubdivision::InsideCorners(const Point& p) const
{
    const Point &a = *corners_[0], &b = *corners_[1], &c = *corners_[2];
    return CCW(a, b, p) && CCW(b, c, p) && CCW(c, a, p);
}

// A point outside the starting triangle has no triangle to be found in: the
// walk would leave through the outer face, so it is refused before walking.
QuadEdge* QuadEdgeSubdivision::Locate(Point& x)
{
    const double x0 = x.x;
    const double y0 = x.y;
    const std::size_t limit = 4 * records_.size() + 10;
    for (int walk = 0; walk < kWalks; ++walk) {
        x.x = x0 + jitter_->Next() * 1e-5 - 5e-6;
        x.y = y0 + jitter_->Next() * 1e-5 - 5e-6;
        if (!InsideCorners(x)) return nullptr;
        QuadEdge* e = startingEdge_;
        for (std::size_t steps = 0; steps <= limit; ++steps) {
            if (x == e->Org() || x == e->Dest()) return e;
            if (RightOf(x, e))
                e = e->Sym();
            else if (!RightOf(x, e->Onext()))
                e = e->Onext();
            else if (!RightOf(x, e->Dprev()))
                e = e->Dprev();
            else
                return e;
        }
    }
    return nullptr;
}

bool QuadEdgeSubdivision::InsertSite(Point& x, std::vector<TrianglePoints>* newTriangles)
{
    QuadEdge* e = Locate(x);
    if (!e || x == e->Org() || x == e->Dest()) return false;
    if (OnEdge(x, e)) {
        // A side of the starting triangle has the outer face beyond it.
        if (IsCorner(e->Org()) && IsCorner(e->Dest())) return false;
        e = e->Oprev();
        DeleteEdge(e->Onext());
    }

    // Join the new vertex to every corner of the triangle or quadrilateral
    // that holds it.
    auto vertex = std::make_shared<Point>(x);
    QuadEdge* base = MakeEdge();
    base->SetEndPoints(e->origin, vertex);
    base->Splice(e);
    startingEdge_ = base;
    do {
        base = Connect(e, base->Sym());
        e = base->Oprev();
    } while (e->Lnext() != startingEdge_);

    // Flip the edges opposite the new vertex whose far triangle's circle
    // holds it, until every triangle is Delaunay again.
    for (;;) {
        QuadEdge* t = e->Oprev();
        if (RightOf(t->Dest(), e) && InCircle(e->Org(), t->Dest(), e->Dest(), x)) {
            e->Swap();
            e = e->Oprev();
        } else if (e->Onext() == startingEdge_) {
            break;
        } else {
            e = e->Onext()->Lprev();
        }
    }

    if (newTriangles) {
        QuadEdge* const first = startingEdge_->Sym();
        QuadEdge* around = first;
        QuadEdge* t = nullptr;
        do {
            t = around->Oprev();
            newTriangles->push_back({*vertex, around->Dest(), t->Dest()});
            around = t;
        } while (t != first);
    }
    return true;
}

// Each face is listed from the first of its edges met, which then marks all
// three. The faces right of the edges are the same faces seen from the other
// side, so looking left only lists each triangle exactly once.
std::int64_t QuadEdgeSubdivision::Triangles(std::vector<TrianglePoints>& out, bool innerOnly)
{
    for (QuadEdgeRecord* record : records_) {
        if (record->deleted) continue;
        for (QuadEdge& e : record->e) e.leftSeen = 0;
    }
    for (QuadEdgeRecord* record : records_) {
        if (record->deleted) continue;
        for (QuadEdge& e : record->e) {
            if (!e.origin || e.leftSeen) continue;
            const Point& p = e.Org();
            const Point& q = e.Dest();
            QuadEdge* lnext = e.Lnext();
            QuadEdge* lprev = e.Lprev();
            const Point& r = lnext->Dest();
            const bool touch = innerOnly && (IsCorner(p) || IsCorner(q) || IsCorner(r));
            if (!lnext->leftSeen && !lprev->leftSeen && !touch) out.push_back({p, q, r});
            e.leftSeen = 1;
            lnext->leftSeen = 1;
            lprev->leftSeen = 1;
        }
    }
    return static_cast<std::int64_t>(out.size());
}

void QuadEdgeSubdivision::ForEachEdge(std::function<void(const Point& org, const Point& dest)> f) const
{
    for (QuadEdgeRecord* record : records_) {
        if (record->deleted) continue;
        for (QuadEdge& e : record->e) {
            if (!e.origin) continue;
            const Point& org = e.Org();
            const Point& dest = e.Dest();
            if (IsCorner(org) || IsCorner(dest)) continue;
            f(org, dest);
        }
    }
}

// The records are visited by index, so the edges that insertions add during
// the pass are visited too; an insertion may delete or turn an edge of the
// record being visited, hence the copies of its end points.
//
// An edge with an end on the line A–B (within the point tolerance, which
// covers the jitter) meets the line only at that end: it touches the segment
// rather than crossing it. Such edges are passed over; otherwise every vertex
// made on the segment, jittered to one side of it, would make its edges
// along the segment cross it again, and the segment would fill up with
// vertices 1e-4 apart.
int QuadEdgeSubdivision::InsertEdge(const Point& a, const Point& b, std::vector<TrianglePoints>* newTriangles)
{
    constexpr double kEndMargin = 1e-4;
    constexpr double kOnLine = 1e-5;
    const Point A(a.x, a.y, 0.0);
    const Point B(b.x, b.y, 0.0);
    const double length = NormXY(B - A);
    // Distance in XY from the line A–B; a zero-length segment crosses nothing.
    auto offLine = [&](const Point& p) { return std::fabs(TriArea(A, B, p)) / length; };
    if (!(length > 0.0)) return 0;
    int count = 0;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        QuadEdgeRecord* record = records_[i];
        for (QuadEdge& e : record->e) {
            if (record->deleted) break;
            if (!e.origin) continue;
            const Point P = e.Org();
            const Point Q = e.Dest();
            const Point P0(P.x, P.y, 0.0);
            const Point Q0(Q.x, Q.y, 0.0);
            if (offLine(P0) <= kOnLine || offLine(Q0) <= kOnLine) continue;
            double ua = 0.0, ub = 0.0;
            Point hit;
            if (!A.IntersectLines3d(B, P0, Q0, ua, ub, hit)) continue;
            if (!(ua > 0.0 && ua < 1.0 && ub > 0.0 && ub < 1.0)) continue;
            if (hit.Distance(A) < kEndMargin || hit.Distance(B) < kEndMargin || hit.Distance(P0) < kEndMargin ||
                hit.Distance(Q0) < kEndMargin)
                continue;
            double s = -1.0;
            if (P.x != Q.x)
                s = (hit.x - P.x) / (Q.x - P.x);
            else if (P.y != Q.y)
                s = (hit.y - P.y) / (Q.y - P.y);
            if (!(s > 0.0 && s < 1.0)) continue;
            Point X = P + (Q - P) * s;
            if (InsertSite(X, newTriangles)) ++count;
        }
    }
    return count;
}
