#include "rivelto/drawing_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The share of the ink left out at each end of x and of y.
constexpr double kOuterShare = 0.05;

// A histogram's bins: the quantiles are read within a bin's width, a
// 4096th of the range it covers; a range wider than a thousand times the
// quantiles' spread (a stray piece far out, counted because another stray
// piece lies beyond it) is narrowed to the bin of each quantile in turn.
constexpr int kBins = 4096;
constexpr double kFineEnough = 1e-3;
constexpr int kMostNarrowings = 6;

struct Box {
    double x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;

    void Take(const Point& p)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool Holds(const Box& b) const { return b.x0 >= x0 && b.x1 <= x1 && b.y0 >= y0 && b.y1 <= y1; }
    double Side() const { return std::max(x1 - x0, y1 - y0); }
};

// The smallest and the second smallest of numbers given one by one, with
// the index of the smallest.
struct TwoLeast {
    double least = kInfinity, second = kInfinity;
    std::size_t index = 0;

    void Take(double v, std::size_t i)
    {
        if (v < least) {
            second = least;
            least = v;
            index = i;
        } else if (v < second) {
            second = v;
        }
    }
    // The least of all but the number of index i (the least itself when
    // there is no other).
    double Without(std::size_t i) const { return i == index && second < kInfinity ? second : least; }
};

// A pieces' segment clipped to a box (Liang–Barsky); false when nothing of
// it lies within.
bool Clip(const Box& box, Point& a, Point& b)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!edge(-dx, a.x - box.x0) || !edge(dx, box.x1 - a.x) || !edge(-dy, a.y - box.y0) || !edge(dy, box.y1 - a.y))
        return false;
    const Point start = a;
    a = Point(start.x + t0 * dx, start.y + t0 * dy, 0);
    b = Point(start.x + t1 * dx, start.y + t1 * dy, 0);
    return true;
}

// The ink of the pieces, each piece's segments clipped to the box of the
// other pieces.
class Ink {
public:
    explicit Ink(const std::vector<const std::vector<CPolyline>*>& lists)
    {
        for (const std::vector<CPolyline>* list : lists)
            for (const CPolyline& piece : *list)
                if (piece.Size() > 1) pieces_.push_back(&piece);
        boxes_.resize(pieces_.size());
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            for (const Point& p : pieces_[i]->points_) boxes_[i].Take(p);
            left_.Take(boxes_[i].x0, i);
            bottom_.Take(boxes_[i].y0, i);
            right_.Take(-boxes_[i].x1, i);
            top_.Take(-boxes_[i].y1, i);
        }
    }

    // Calls segment(a, b, length) for each segment of ink; all of it, not
    // clipped, when `whole`.
    template <class Segment>
    void ForEach(Segment&& segment) const
    {
        ForEach(clipped_, segment);
    }
    // Counts the ink as it is, unclipped: a drawing whose pieces all lie
    // apart (two shapes side by side) has none within the others' boxes.
    void Unclip() { clipped_ = false; }

private:
    template <class Segment>
    void ForEach(bool clip, Segment&& segment) const
    {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            Box others;
            others.x0 = left_.Without(i);
            others.y0 = bottom_.Without(i);
            others.x1 = -right_.Without(i);
            others.y1 = -top_.Without(i);
            // Only a piece larger than all the others together is cut to
            // their box (a construction line drawn far past the part, a
            // damaged number far out), unless it holds them (an outline
            // round the part).
            const bool whole = !clip || others.Holds(boxes_[i]) || boxes_[i].Holds(others) ||
                               boxes_[i].Side() <= others.Side();
            const std::vector<Point>& points = pieces_[i]->points_;
            for (std::size_t k = 1; k < points.size(); ++k) {
                Point a = points[k - 1], b = points[k];
                if (!whole && !Clip(others, a, b)) continue;
                const double length = std::hypot(b.x - a.x, b.y - a.y);
                if (length > 0) segment(a, b, length);
            }
        }
    }

    std::vector<const CPolyline*> pieces_;
    std::vector<Box> boxes_;
    TwoLeast left_, bottom_, right_, top_;  // right and top negated
    bool clipped_ = true;
};

// Where a share of the ink, counted along one axis, is reached: one
// histogram of a range of that axis.
struct Window {
    int axis = 0;         // 0 x, 1 y
    double share = 0;     // of the whole ink
    double from = 0, to = 0;
    double below = 0;     // ink before `from`
    std::array<double, kBins + 1> ink{};  // per bin
    std::array<double, kBins + 1> whole{};  // differences of the ink per bin of the bins a segment crosses whole

    double Width() const { return (to - from) / kBins; }

    // Adds a segment's ink, spread evenly over its span [u0, u1] of the axis.
    void Take(double u0, double u1, double length)
    {
        if (u1 < u0) std::swap(u0, u1);
        if (u0 > to) return;
        const double span = u1 - u0;
        const double width = Width();
        if (!(width > 0)) {  // all the ink at one place along the axis
            ink[0] += length;
            return;
        }
        if (!(span > 0)) {
            if (u0 < from) below += length;
            else ink[Bin(u0)] += length;
            return;
        }
        const double perUnit = length / span;
        if (u0 < from) {
            below += perUnit * (std::min(u1, from) - u0);
            if (u1 <= from) return;
            u0 = from;
        }
        u1 = std::min(u1, to);
        const int k0 = Bin(u0), k1 = Bin(u1);
        if (k0 == k1) {
            ink[k0] += perUnit * (u1 - u0);
            return;
        }
        ink[k0] += perUnit * (from + (k0 + 1) * width - u0);
        ink[k1] += perUnit * (u1 - (from + k1 * width));
        whole[k0 + 1] += perUnit * width;
        whole[k1] -= perUnit * width;
    }

    int Bin(double u) const { return std::clamp(static_cast<int>((u - from) / Width()), 0, kBins - 1); }

    // The place where the ink reaches share × total, and the bin it lies in.
    double Place(double total, int& bin) const
    {
        const double target = share * total;
        double sum = below, running = 0;
        for (int k = 0; k < kBins; ++k) {
            running += whole[k];
            const double inBin = ink[k] + running;
            if (sum + inBin >= target && inBin > 0) {
                bin = k;
                return from + (k + (target - sum) / inBin) * Width();
            }
            sum += inBin;
        }
        bin = kBins - 1;
        return to;
    }
};

}  // namespace

double DrawingSize(const std::vector<const std::vector<CPolyline>*>& lists)
{
    Ink ink(lists);
    Box reach;
    double total = 0;
    const auto measure = [&] {
        reach = Box();
        total = 0;
        ink.ForEach([&](const Point& a, const Point& b, double length) {
            reach.Take(a);
            reach.Take(b);
            total += length;
        });
    };
    measure();
    if (!(total > 0)) {
        ink.Unclip();
        measure();
    }
    if (!(total > 0)) return 0.0;

    // x from its 5 % to its 95 %, y alike.
    std::vector<Window> windows(4);
    for (int w = 0; w < 4; ++w) {
        windows[w].axis = w / 2;
        windows[w].share = w % 2 == 0 ? kOuterShare : 1 - kOuterShare;
        windows[w].from = w / 2 == 0 ? reach.x0 : reach.y0;
        windows[w].to = w / 2 == 0 ? reach.x1 : reach.y1;
    }
    std::array<double, 4> place{};
    for (int narrowing = 0;; ++narrowing) {
        for (Window& w : windows) {
            w.below = 0;
            w.ink.fill(0);
            w.whole.fill(0);
        }
        ink.ForEach([&](const Point& a, const Point& b, double length) {
            for (Window& w : windows) w.axis == 0 ? w.Take(a.x, b.x, length) : w.Take(a.y, b.y, length);
        });
        std::array<int, 4> bins{};
        for (int w = 0; w < 4; ++w) place[w] = windows[w].Place(total, bins[w]);
        const double size = std::max(place[1] - place[0], place[3] - place[2]);
        bool fine = true;
        for (const Window& w : windows) fine = fine && w.Width() <= kFineEnough * size;
        if (fine || narrowing == kMostNarrowings) return std::max(size, 0.0);
        for (int w = 0; w < 4; ++w) {
            Window& window = windows[w];
            if (window.Width() <= kFineEnough * size) continue;
            const double width = window.Width();
            window.from += bins[w] * width;
            window.to = window.from + width;
        }
    }
}

double DrawingJoinTolerance(double size)
{
    // 0.0254 mm on a drawing 100 mm across.
    constexpr double kShare = 0.0254 / 100;
    return size > 0 ? kShare * size : 1e-9;
}

double OutlineThinning(double joinTolerance, double mmPerUnit, const CPolyline& curve)
{
    constexpr double kCoarsestMm = 0.005;
    constexpr double kFinestShare = 1.0 / 5;
    const double coarsest = kCoarsestMm / mmPerUnit;
    // A join tolerance within the finest thinning's decides alone: the
    // chords are measured only where they can matter (a small hole's never).
    if (joinTolerance / 5 <= kFinestShare * coarsest) return joinTolerance / 5;
    return std::min(joinTolerance / 5, std::max(coarsest - ChordsStray(curve), kFinestShare * coarsest));
}

double ChordsStray(const CPolyline& polyline)
{
    // Turns gentler than this (a circle of 18 sides or more), between
    // segments within twice each other's length, are of a curve.
    constexpr double kGentleTurn = 0.35;
    std::vector<Point> p;
    for (const Point& q : polyline.points_)
        if (p.empty() || q.DistanceXY(p.back()) > 0) p.push_back(q);
    const bool closed = p.size() > 3 && p.front().DistanceXY(p.back()) <= 1e-5;
    if (closed) p.pop_back();
    const std::size_t n = p.size();
    if (n < 3) return 0;
    const std::size_t segments = closed ? n : n - 1;
    const auto along = [&](std::size_t i) { return p[(i + 1) % n] - p[i]; };
    const auto length = [&](std::size_t i) {
        const Point a = along(i);
        return std::hypot(a.x, a.y);
    };
    // The turn from segment i to the next.
    const auto turn = [&](std::size_t i) {
        const Point a = along(i), b = along((i + 1) % segments);
        return std::atan2(std::fabs(a.x * b.y - a.y * b.x), a.x * b.x + a.y * b.y);
    };
    const auto alike = [&](double a, double b) { return a <= 2 * b && b <= 2 * a; };
    double stray = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        if (!closed && (i == 0 || i + 1 == segments)) continue;
        const std::size_t before = (i + segments - 1) % segments;
        const double turnIn = turn(before), turnOut = turn(i), l = length(i);
        if (turnIn < kGentleTurn && turnOut < kGentleTurn && alike(l, length(before)) &&
            alike(l, length((i + 1) % segments)))
            stray = std::max(stray, l * (turnIn + turnOut) / 16);
    }
    return stray;
}

namespace {

// Union-find over the pieces.
class Groups {
public:
    explicit Groups(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }
    std::size_t Find(std::size_t i)
    {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void Join(std::size_t a, std::size_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> parent_;
};

double Gap(const Box& a, const Box& b)
{
    const double dx = std::max({0.0, a.x0 - b.x1, b.x0 - a.x1});
    const double dy = std::max({0.0, a.y0 - b.y1, b.y0 - a.y1});
    return std::hypot(dx, dy);
}

// The distance from p to the segment from a to b (XY), exactly.
double ToSegment(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The distance between the segments a-b and c-d (XY): 0 where they cross.
double SegmentsApart(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const auto side = [](const Point& p, const Point& q, const Point& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    if (((s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0)) && ((s3 < 0 && s4 > 0) || (s3 > 0 && s4 < 0))) return 0;
    return std::min({ToSegment(a, c, d), ToSegment(b, c, d), ToSegment(c, a, b), ToSegment(d, a, b)});
}

// A piece, or a run of one of its segments, put in the grid.
struct Entry {
    Box box;
    std::size_t piece = 0;
    double reach = 0;  // of its piece
    // A run: from a to b; a whole piece (small): its points.
    Point a, b;
    const std::vector<Point>* points = nullptr;

    // Calls segment(a, b) for each of its segments, until it says stop.
    template <class Segment>
    bool Any(Segment&& segment) const
    {
        if (!points) return segment(a, b);
        if (points->size() == 1) return segment(points->front(), points->front());
        for (std::size_t k = 1; k < points->size(); ++k)
            if (segment((*points)[k - 1], (*points)[k])) return true;
        return false;
    }
};

// Whether two entries come within `reach` of each other.
bool Within(const Entry& e, const Entry& f, double reach)
{
    if (Gap(e.box, f.box) > reach) return false;
    return e.Any([&](const Point& a, const Point& b) {
        Box ab;
        ab.Take(a);
        ab.Take(b);
        if (Gap(ab, f.box) > reach) return false;
        // A segment whose box lies farther than the reach in x or in y (and
        // than the rounding of the distance) is measured no further.
        const double slack = 1e-12 * (reach + std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) + std::fabs(b.y));
        const Box near{ab.x0 - reach - slack, ab.y0 - reach - slack, ab.x1 + reach + slack, ab.y1 + reach + slack};
        return f.Any([&](const Point& c, const Point& d) {
            if (std::max(c.x, d.x) < near.x0 || std::min(c.x, d.x) > near.x1 || std::max(c.y, d.y) < near.y0 ||
                std::min(c.y, d.y) > near.y1)
                return false;
            return SegmentsApart(a, b, c, d) <= reach;
        });
    });
}

}  // namespace

std::vector<std::size_t> DrawingGroups(const std::vector<const std::vector<CPolyline>*>& lists, double size)
{
    // How far pieces reach others, as a share of their size (the larger
    // side of their box): about the farthest the join tolerance of a
    // drawing of that size told a gap (16 tolerances, 1/246 of its size).
    // First each piece by its own size, then each run of pieces that come
    // that near (a part's outline and the lines that touch it) by the run's
    // size; two reach each other within the reach of the smaller: a tab or
    // a lug near a plate is the plate's, and neither the frame round a
    // sheet nor the part beside it is, however large the sheet.
    constexpr double kReachShare = 1.0 / 256;
    // The grid's cells as a share of the drawing's size; they only sort the
    // pieces by place.
    constexpr double kCellShare = 1.0 / 256;
    // A box that would cover more cells in x or y than this is left out of
    // the grid (a line drawn billions of units long): it stays a group of
    // its own unless its other boxes meet.
    constexpr double kMostCells = 4096;

    std::vector<const CPolyline*> pieces;
    for (const std::vector<CPolyline>* list : lists)
        for (const CPolyline& piece : *list) pieces.push_back(&piece);
    Groups groups(pieces.size());
    const double cell = kCellShare * size;
    if (pieces.size() > 1 && cell > 0 && std::isfinite(cell)) {
        // The entries to grid: a piece within a cell or two as a whole, a
        // larger one as its segments, cut into runs no longer than a cell.
        std::vector<Entry> entries;
        std::vector<Box> boxes(pieces.size());
        std::size_t most = 0;  // entries, but for the runs of long segments
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            for (const Point& p : pieces[i]->points_) boxes[i].Take(p);
            most += boxes[i].Side() <= 2 * cell ? 1 : pieces[i]->points_.size();
        }
        entries.reserve(most);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Box& whole = boxes[i];
            if (!(whole.x0 <= whole.x1)) continue;
            // At most a cell: a piece larger than the drawing's size (a
            // stray far off) reaches as far as a cell, and covers few cells.
            const double reach = std::min(kReachShare * whole.Side(), cell);
            const std::vector<Point>& points = pieces[i]->points_;
            if (whole.Side() <= 2 * cell) {
                entries.push_back({whole, i, reach, Point(), Point(), &points});
                continue;
            }
            for (std::size_t k = 1; k < points.size(); ++k) {
                const Point& a = points[k - 1];
                const Point& b = points[k];
                const double length = std::hypot(b.x - a.x, b.y - a.y);
                const double runs = std::min(std::ceil(length / cell), kMostCells);
                const int n = runs >= 1 ? static_cast<int>(runs) : 1;
                for (int r = 0; r < n; ++r) {
                    const Point from = a + (b - a) * (static_cast<double>(r) / n);
                    const Point to = r + 1 == n ? b : a + (b - a) * (static_cast<double>(r + 1) / n);
                    Box run;
                    run.Take(from);
                    run.Take(to);
                    entries.push_back({run, i, reach, from, to, nullptr});
                }
            }
        }
        // Calls take(key) for each cell an entry's box, grown by its reach,
        // covers.
        const auto forEachCell = [&](const Entry& e, auto&& take) {
            const Box& b = e.box;
            const double r = e.reach;
            const double x0 = std::floor((b.x0 - r) / cell), x1 = std::floor((b.x1 + r) / cell);
            const double y0 = std::floor((b.y0 - r) / cell), y1 = std::floor((b.y1 + r) / cell);
            if (!(x1 - x0 < kMostCells && y1 - y0 < kMostCells) || std::fabs(x0) > 1e9 || std::fabs(y0) > 1e9) return;
            for (double x = x0; x <= x1; ++x)
                for (double y = y0; y <= y1; ++y)
                    take((static_cast<std::uint64_t>(static_cast<std::int64_t>(x) + (1LL << 31)) << 32) |
                         static_cast<std::uint64_t>(static_cast<std::int64_t>(y) + (1LL << 31)));
        };
        // Joins the pieces of the entries that share a cell and come within
        // the reach of the smaller, where `measure` says that reach is to
        // be measured.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> cells;
        const auto join = [&](auto&& measure) {
            std::sort(cells.begin(), cells.end());
            for (std::size_t from = 0; from < cells.size();) {
                std::size_t to = from;
                while (to < cells.size() && cells[to].first == cells[from].first) ++to;
                for (std::size_t i = from; i < to; ++i)
                    for (std::size_t j = from; j < i; ++j) {
                        const Entry& a = entries[cells[i].second];
                        const Entry& b = entries[cells[j].second];
                        if (!measure(a, b) || groups.Find(a.piece) == groups.Find(b.piece)) continue;
                        if (Within(a, b, std::min(a.reach, b.reach))) groups.Join(a.piece, b.piece);
                    }
                from = to;
            }
        };
        for (std::size_t e = 0; e < entries.size(); ++e)
            forEachCell(entries[e], [&](std::uint64_t key) { cells.emplace_back(key, static_cast<std::uint32_t>(e)); });
        join([](const Entry&, const Entry&) { return true; });
        // Then each run of pieces by its own size. A run's box holds its
        // pieces', so reaches only grow; two entries whose smaller reach
        // stays as it was were measured at it already, and are not again.
        std::vector<Box> runs(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Box& run = runs[groups.Find(i)];
            if (boxes[i].x0 <= boxes[i].x1) {
                run.Take(Point(boxes[i].x0, boxes[i].y0, 0));
                run.Take(Point(boxes[i].x1, boxes[i].y1, 0));
            }
        }
        std::vector<double> before(pieces.size(), 0.0);
        std::vector<char> grown(pieces.size(), 0);
        for (Entry& e : entries) {
            before[e.piece] = e.reach;
            e.reach = std::min(kReachShare * runs[groups.Find(e.piece)].Side(), cell);
            grown[e.piece] = e.reach > before[e.piece];
        }
        // The cells the grown entries cover, and the others' entries there.
        cells.clear();
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (grown[entries[e].piece])
                forEachCell(entries[e],
                            [&](std::uint64_t key) { cells.emplace_back(key, static_cast<std::uint32_t>(e)); });
        if (!cells.empty()) {
            std::vector<std::uint64_t> reached(cells.size());
            for (std::size_t c = 0; c < cells.size(); ++c) reached[c] = cells[c].first;
            std::sort(reached.begin(), reached.end());
            reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
            for (std::size_t e = 0; e < entries.size(); ++e)
                if (!grown[entries[e].piece])
                    forEachCell(entries[e], [&](std::uint64_t key) {
                        if (std::binary_search(reached.begin(), reached.end(), key))
                            cells.emplace_back(key, static_cast<std::uint32_t>(e));
                    });
            join([&](const Entry& a, const Entry& b) {
                return std::min(a.reach, b.reach) > std::min(before[a.piece], before[b.piece]);
            });
        }
    }
    // Numbered by the first piece of each.
    std::vector<std::size_t> number(pieces.size(), pieces.size()), group(pieces.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t root = groups.Find(i);
        if (number[root] == pieces.size()) number[root] = next++;
        group[i] = number[root];
    }
    return group;
}
