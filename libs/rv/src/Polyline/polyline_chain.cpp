// Joining open polylines into closed outlines.
#include "rv/polyline_chain.h"

#include <algorithm>

#include "rv/polyline.h"
#include "rv/polyline_duplicates.h"

namespace {

// How a piece p joins the chain r: which of them is reversed before p is
// appended to r.
enum class Join {
    None,           // no ends meet
    AsTheyAre,      // r's last meets p's first
    ReversedPiece,  // r's last meets p's last
    ReversedChain,  // r's first meets p's first
    BothReversed,   // r's first meets p's last
};

template <class Meet>
Join FindJoin(const CPolyline& r, const CPolyline& p, Meet meet)
{
    if (meet(r.Last(), p.First())) return Join::AsTheyAre;
    if (meet(r.Last(), p.Last())) return Join::ReversedPiece;
    if (meet(r.First(), p.First())) return Join::ReversedChain;
    if (meet(r.First(), p.Last())) return Join::BothReversed;
    return Join::None;
}

}  // namespace

bool IsEmptyPolyline(const CPolyline& polyline)
{
    return polyline.Size() == 0;
}

void ChainPolylines(std::vector<CPolyline>& open, std::vector<CPolyline>& closed, double tol)
{
    RemoveDuplicatePolylinesXY(closed, tol);
    RemoveDuplicatePolylinesXY(open, tol);

    const double tol2 = tol * tol;
    auto meet = [tol2](const Point& a, const Point& b) { return a.DistanceXYSquared(b) < tol2; };
    auto isClosed = [](const CPolyline& p) { return p.First() == p.Last(); };
    auto endsMeet = [&](const CPolyline& p) { return p.Size() > 2 && meet(p.First(), p.Last()); };

    // Every change empties one polyline of `open`, so the passes end.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < open.size(); ++i) {
            CPolyline& r = open[i];
            if (r.Size() == 0) continue;
            if (isClosed(r)) {
                closed.push_back(r);
                r.Clear();
                changed = true;
                continue;
            }
            if (endsMeet(r)) {
                r.Close();
                closed.push_back(r);
                r.Clear();
                changed = true;
                continue;
            }
            for (std::size_t j = 0; j < open.size(); ++j) {
                // A loop that has closed is complete: joined to a further
                // piece that touches its ends it would open again. It waits
                // for its own turn to move to the closed list.
                if (isClosed(r) || endsMeet(r)) break;
                CPolyline& p = open[j];
                if (j == i || p.Size() == 0 || isClosed(p) || endsMeet(p)) continue;
                const Join join = FindJoin(r, p, meet);
                if (join == Join::None) continue;
                if (join == Join::ReversedPiece || join == Join::BothReversed) p.Reverse();
                if (join == Join::ReversedChain || join == Join::BothReversed) r.Reverse();
                r.AppendPolyline(p);
                p.Clear();
                changed = true;
            }
        }
    }

    open.erase(std::remove_if(open.begin(), open.end(), IsEmptyPolyline), open.end());
    RemoveDuplicatePolylinesXY(closed, tol);
    RemoveDuplicatePolylinesXY(open, tol);
    for (CPolyline& p : open) p.Reduce(tol / 5.0);
    for (CPolyline& p : closed) p.Reduce(tol / 5.0);
}
