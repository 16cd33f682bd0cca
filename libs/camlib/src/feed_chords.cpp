#include "camlib/feed_chords.h"

#include "camlib/cl_point.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/polyline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// A gap of floats cannot be halved more often than this.
constexpr int kMaxChordDepth = 40;
// Feeds per chunk of the parallel first level.
constexpr int kChordGrain = 64;

struct Splitter {
    const cam::DropCutterTarget& target;
    const drop_cutter& cutter;
    double floor;
    double tolerance;
    double resolution;
    double ceiling;

    bool Worth(const Point& a, const Point& b) const
    {
        const double d = a.DistanceXY(b);
        return d > resolution && ChordCanHideBulge(cutter, d, b.z - a.z, tolerance);
    }

    // The cutter dropped at (x, y), lowered to the ceiling.
    Point DropAt(double x, double y) const
    {
        CLPoint m(Point(x, y, floor));
        target.Drop(m, cutter, false);
        Point p(m);
        p.z = std::min(p.z, ceiling);
        return p;
    }

    Point Midpoint(const Point& a, const Point& b) const { return DropAt(0.5 * (a.x + b.x), 0.5 * (a.y + b.y)); }

    // The dropped point a fraction u of the way from a to b stands above
    // the chord by more than half the tolerance.
    bool AboveAt(const Point& a, const Point& b, double u) const
    {
        const Point q = DropAt(a.x + u * (b.x - a.x), a.y + u * (b.y - a.y));
        return q.z - (a.z + u * (b.z - a.z)) > 0.5 * tolerance;
    }

    // The surface bulges above the chord a-b: its dropped midpoint m stands
    // more than half the tolerance above it, or a quarter point does. The
    // quarter points are looked at whatever m gives: where the profile
    // bends on one side of the middle (a flank running into a rounded
    // crest, a bulge beside a dip) the midpoint may lie on the chord while
    // the surface stands above it by more than the tolerance a quarter of
    // the way along.
    bool Bulges(const Point& a, const Point& m, const Point& b) const
    {
        const double off = m.z - 0.5 * (a.z + b.z);
        if (off > 0.5 * tolerance) return true;
        return AboveAt(a, b, 0.25) || AboveAt(a, b, 0.75);
    }

    // Appends the points that split a-b (given its dropped midpoint m),
    // b excluded.
    void Split(const Point& a, const Point& m, const Point& b, int depth, CPolyline& out) const
    {
        if (depth < kMaxChordDepth && Worth(a, m)) {
            const Point ma = Midpoint(a, m);
            if (Bulges(a, ma, m)) Split(a, ma, m, depth + 1, out);
        }
        out.Add(m);
        if (depth < kMaxChordDepth && Worth(m, b)) {
            const Point mb = Midpoint(m, b);
            if (Bulges(m, mb, b)) Split(m, mb, b, depth + 1, out);
        }
    }
};

}  // namespace

bool ChordCanHideBulge(const drop_cutter& cutter, double lengthXY, double rise, double limit)
{
    if (!(lengthXY > 0.0)) return false;
    const double R = cutter.GetRadius();
    const double half = 0.5 * std::hypot(lengthXY, rise);
    const double sagitta = half >= R ? R : R - std::sqrt(R * R - half * half);
    return sagitta * (2.0 * half / lengthXY) > limit;
}

int SplitFeedsUnderSurface(const cam::DropCutterTarget& target, CPolyline& path, const drop_cutter& cutter,
                           double floor, double tolerance, double resolution, double ceiling)
{
    if (!(tolerance > 0.0) || !(resolution > 0.0))
        throw rv::Exception("SplitFeedsUnderSurface: the tolerance and the resolution must be greater than 0");
    const int n = path.Size();
    if (n < 2) return 0;
    const Splitter s{target, cutter, floor, tolerance, resolution, ceiling};
    // Each chunk of kChordGrain feeds looks at its feeds, splits those that
    // need it down to the resolution and writes its stretch of the path
    // (the feeds' first points and the points that split them) on a worker;
    // the stretches are joined in order. The chunks are fixed by the grain,
    // so the path is the same whatever the number of threads.
    const int chunks = (n - 1 + kChordGrain - 1) / kChordGrain;
    std::vector<CPolyline> stretches(static_cast<std::size_t>(chunks));
    std::vector<char> splitAny(static_cast<std::size_t>(chunks), 0);
    ParallelFor(
        chunks,
        [&](int begin, int end) {
            for (int chunk = begin; chunk < end; ++chunk) {
                CPolyline& stretch = stretches[static_cast<std::size_t>(chunk)];
                const int first = chunk * kChordGrain, last = std::min(first + kChordGrain, n - 1);
                for (int i = first; i < last; ++i) {
                    const Point& a = path[i];
                    const Point& b = path[i + 1];
                    stretch.Add(a);
                    if (!s.Worth(a, b)) continue;
                    const Point middle = s.Midpoint(a, b);
                    if (!s.Bulges(a, middle, b)) continue;
                    s.Split(a, middle, b, 1, stretch);
                    splitAny[static_cast<std::size_t>(chunk)] = 1;
                }
            }
        },
        1);
    if (std::find(splitAny.begin(), splitAny.end(), 1) == splitAny.end()) return 0;
    CPolyline out;
    std::size_t total = 1;
    for (const CPolyline& stretch : stretches) total += static_cast<std::size_t>(stretch.Size());
    out.Reserve(static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
    for (const CPolyline& stretch : stretches) out.AppendPolyline(stretch);
    out.Add(path.Last());
    const int added = out.Size() - n;
    path = std::move(out);
    return added;
}
