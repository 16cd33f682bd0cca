/*
 * Links edges into rings, four directed edges to a record, and supplies the XY tests that steer
 * work on them. Splice rewires the rings and Swap is built from it; neither the rings nor Splice
 * carry end points, which SetEndPoints stores separately. LeftOf, RightOf and InCircle all rest on
 * the sign of TriArea.
 */
#include <cmath>
#include <utility>

#include "rv/quad_edge.h"

QuadEdgeRecord::QuadEdgeRecord()
{
    for (std::int32_t i = 0; i < 4; ++i) e[i].num = i;
    // A lone edge has a separate ring at each end, but one face on both sides, so the two dual
    // edges share a ring.
    e[0].next = &e[0];
    e[1].next = &e[3];
    e[2].next = &e[2];
    e[3].next = &e[1];
}

void QuadEdge::SetEndPoints(std::shared_ptr<Point> org, std::shared_ptr<Point> dest)
{
    origin = std::move(org);
    Sym()->origin = std::move(dest);
}

void QuadEdge::Splice(QuadEdge* b)
{
    // All four successors are read before the first write. Splicing the same pair again undoes the
    // change.
    QuadEdge* alpha = Onext()->Rot();
    QuadEdge* beta = b->Onext()->Rot();
    QuadEdge* t1 = b->Onext();
    QuadEdge* t2 = Onext();
    QuadEdge* t3 = beta->Onext();
    QuadEdge* t4 = alpha->Onext();
    next = t1;
    b->next = t2;
    alpha->next = t3;
    beta->next = t4;
}

void QuadEdge::Swap()
{
    QuadEdge* a = Oprev();
    QuadEdge* b = Sym()->Oprev();
    Splice(a);
    Sym()->Splice(b);
    Splice(a->Lnext());
    Sym()->Splice(b->Lnext());
    // The edge now joins the far corners of its two neighbouring triangles.
    SetEndPoints(a->Sym()->origin, b->Sym()->origin);
}

bool QuadEdge::TriangleFromEdges(QuadEdge* f, TrianglePoints& out)
{
    const Point& org = Org();
    const Point& dest = Dest();
    const Point& forg = f->Org();
    const Point& fdest = f->Dest();
    const bool shares = forg == org || forg == dest || fdest == org || fdest == dest;
    if (!shares) return false;
    // When f's origin is a shared end, its destination is the third corner.
    const bool orgIsThird = forg != org && forg != dest;
    out = {org, dest, orgIsThird ? forg : fdest};
    return true;
}

double TriArea(const Point& a, const Point& b, const Point& c)
{
    // Twice the signed area: (0,0), (1,0), (0,1) gives 1, and the reverse order −1.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool CCW(const Point& a, const Point& b, const Point& c)
{
    return TriArea(a, b, c) > 0.0;
}

bool RightOf(const Point& x, QuadEdge* e)
{
    return CCW(x, e->Dest(), e->Org());
}

bool LeftOf(const Point& x, QuadEdge* e)
{
    return CCW(x, e->Org(), e->Dest());
}

bool InCircle(const Point& a, const Point& b, const Point& c, const Point& d)
{
    // Positive means inside only for counter-clockwise a, b, c: (1,0), (0,1), (−1,0) with d =
    // (0,0) gives 2.
    const double la = a.x * a.x + a.y * a.y;
    const double lb = b.x * b.x + b.y * b.y;
    const double lc = c.x * c.x + c.y * c.y;
    const double ld = d.x * d.x + d.y * d.y;
    return la * TriArea(b, c, d) - lb * TriArea(a, c, d) + lc * TriArea(a, b, d) - ld * TriArea(a, b, c) > 0.0;
}

double NormXY(const Point& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// u is the parameter of x's projection on the line Org + u·(Dest − Org).
bool OnEdge(const Point& x, QuadEdge* e)
{
    constexpr double kEps = 1e-8;
    const Point& org = e->Org();
    const Point& dest = e->Dest();
    const double t1 = NormXY(x - org);
    const double t2 = NormXY(x - dest);
    if (t1 < kEps || t2 < kEps) return true;
    const double t3 = NormXY(org - dest);
    // This also rejects an edge of zero length, so the division by t3² below is never by zero.
    if (t1 > t3 || t2 > t3) return false;
    const double u = ((x.x - org.x) * (dest.x - org.x) + (x.y - org.y) * (dest.y - org.y)) / (t3 * t3);
    if (u < 0.0 || u > 1.0) return false;
    const double px = org.x + u * (dest.x - org.x);
    const double py = org.y + u * (dest.y - org.y);
    return std::hypot(x.x - px, x.y - py) < kEps;
}
