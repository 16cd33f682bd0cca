#pragma once
// Algorithms shared by the three polyline classes, written once over the
// point vector. Internal to the library.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "rv/exception.h"
#include "rv/point2d.h"

namespace rv::polyline_detail {

// Erases points i to the end. `name` is the class name for the messages.
template <class P>
void TrimPoints(std::vector<P>& points, int i, const char* name)
{
    if (i >= static_cast<int>(points.size())) throw rv::Exception(std::string(name) + "::Trim(), index >= size");
    if (i < 0) throw rv::Exception(std::string(name) + "::Trim(), index < 0");
    points.erase(points.begin() + i, points.end());
}

template <class P>
void RotateStartPoints(std::vector<P>& points, int i, const char* name)
{
    if (i == 0) return;
    if (i < 0 || i >= static_cast<int>(points.size()))
        throw rv::Exception(std::string(name) + "::RotateStart(), index out of range");
    std::rotate(points.begin(), points.begin() + i, points.end());
}

// The signed area of the closed outline, positive counter-clockwise: half
// of Σ (pk − p0) × (pk+1 − p0) over the fan of triangles from the first
// point, which stays exact far from the origin. 0 below three points; a
// repeated closing point adds nothing.
template <class P>
double SignedArea(const std::vector<P>& points)
{
    const std::size_t n = points.size();
    if (n < 3) return 0.0;
    const double ox = points[0].x, oy = points[0].y;
    double s = 0.0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const P& a = points[k];
        const P& b = points[k + 1];
        s += (a.x - ox) * (b.y - oy) - (a.y - oy) * (b.x - ox);
    }
    return s / 2;
}

// The sign of SignedArea: 1 counter-clockwise, −1 clockwise, 0 without
// area.
template <class P>
int SignedAreaSign(const std::vector<P>& points)
{
    const double s = SignedArea(points);
    return s > 0.0 ? 1 : (s < 0.0 ? -1 : 0);
}

// Winding number of p about the closed outline. orient(a, b, p) is
// (b.x − a.x)·(p.y − a.y) − (p.x − a.x)·(b.y − a.y): an upward edge with p
// strictly left adds one, a downward edge with p strictly right subtracts
// one; horizontal edges and edges through p count nothing.
template <class P, class Orient>
int WindingNumberOf(const std::vector<P>& points, const P& p, Orient orient)
{
    const std::size_t n = points.size();
    if (n < 3) return 0;
    int w = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const P& a = points[i];
        const P& b = points[i + 1 == n ? 0 : i + 1];
        if (a.y <= p.y) {
            if (b.y > p.y && orient(a, b, p) > 0) ++w;
        } else if (b.y <= p.y && orient(a, b, p) < 0) {
            --w;
        }
    }
    return w;
}

// Index of the smallest y; of equal y the larger x; the first of full ties.
template <class P>
int LowestVertexOf(const std::vector<P>& points)
{
    int best = 0;
    for (int i = 1; i < static_cast<int>(points.size()); ++i) {
        const P& p = points[static_cast<std::size_t>(i)];
        const P& b = points[static_cast<std::size_t>(best)];
        if (p.y < b.y || (p.y == b.y && p.x > b.x)) best = i;
    }
    return best;
}

// Fills every segment (the closing one too when `closed`) longer than
// maxLength with evenly spaced points: k = ceil(d / maxLength) parts of a
// segment of length d > 0. distance(a, b) is the segment length and
// lerp(a, b, f) the point at fraction f. A maxLength that is not positive
// leaves the points alone; a result past the int index range throws before
// anything changes.
template <class P, class Distance, class Lerp>
void DensifyPoints(std::vector<P>& points, double maxLength, bool closed, const char* name, Distance distance,
                   Lerp lerp)
{
    const std::size_t n = points.size();
    if (!(maxLength > 0.0) || n == 0) return;
    const std::size_t segments = closed ? n : n - 1;
    auto next = [&](std::size_t i) -> const P& { return points[i + 1 == n ? 0 : i + 1]; };

    // Count first: a tiny maxLength must be refused, not allocated.
    double total = static_cast<double>(n);
    for (std::size_t i = 0; i < segments; ++i) {
        const double d = distance(points[i], next(i));
        if (d > 0.0) total += std::ceil(d / maxLength) - 1.0;
    }
    if (!(total <= static_cast<double>(INT_MAX)))
        throw rv::Exception(std::string(name) + "::Densify(), too many points");

    std::vector<P> out;
    out.reserve(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < segments; ++i) {
        const P& a = points[i];
        const P& b = next(i);
        out.push_back(a);
        const double d = distance(a, b);
        if (!(d > 0.0)) continue;
        const int k = static_cast<int>(std::ceil(d / maxLength));
        for (int j = 1; j < k; ++j) out.push_back(lerp(a, b, static_cast<double>(j) / k));
    }
    if (!closed) out.push_back(points[n - 1]);
    points.swap(out);
}

// Keeps the points whose flag is clear, in order, compacting in place.
template <class P>
void KeepUnflagged(std::vector<P>& points, const std::vector<char>& removed)
{
    std::size_t w = 0;
    for (std::size_t r = 0; r < points.size(); ++r)
        if (!removed[r]) points[w++] = points[r];
    points.resize(w);
}

// Douglas–Peucker over the indexes 0 to n − 1 with an explicit stack:
// makeMeasure(b, c) gives a callable whose value at i (b < i < c) is the
// deviation of point i from the range b–c. A range whose largest deviation
// is greater than tol is split there (the first of equal deviations);
// otherwise its inner points are flagged. Returns the number flagged.
template <class MakeMeasure>
int SubdivideAndFlag(int n, double tol, std::vector<char>& removed, MakeMeasure makeMeasure)
{
    int count = 0;
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(0, n - 1);
    while (!stack.empty()) {
        const auto [b, c] = stack.back();
        stack.pop_back();
        if (c - b <= 1) continue;
        const auto deviation = makeMeasure(b, c);
        int split = -1;
        double worst = tol;
        for (int i = b + 1; i < c; ++i) {
            const double d = deviation(i);
            if (d > worst) {
                worst = d;
                split = i;
            }
        }
        if (split >= 0) {
            stack.emplace_back(b, split);
            stack.emplace_back(split, c);
        } else {
            for (int i = b + 1; i < c; ++i) removed[static_cast<std::size_t>(i)] = 1;
            count += c - b - 1;
        }
    }
    return count;
}

// Index of the smallest distanceSquared(i) over i = 0 … n − 1: the first of
// equal values; 0 when n is 0.
template <class DistanceSquared>
int ClosestIndex(int n, DistanceSquared distanceSquared)
{
    int best = 0;
    double bestD = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = distanceSquared(i);
        if (i == 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

// Largest distance(p) over the points, cut off at limit > 0 (a limit that is
// not positive sets none): the walk stops at the first point beyond it.
template <class P, class Measure>
double MaxDistanceLimitedOf(const std::vector<P>& from, double limit, Measure distance)
{
    double worst = 0.0;
    for (const P& p : from) {
        const double d = distance(p);
        if (limit > 0.0 && d > limit) return limit;
        worst = std::max(worst, d);
    }
    return worst;
}

// The point of the path at(0) … at(n − 1) (n ≥ 2, each a Point2d) nearest
// to q, by Point2d::DistanceToSegment over the segments; the first point
// stands for itself and any later point must be strictly nearer. Writes the
// point and its distance; returns the length along the path to it over the
// whole length, 0 when the whole length is 0.
template <class At>
double ClosestOnPath(std::size_t n, At at, const Point2d& q, Point2d& nearest, double& distance)
{
    double best = q.Distance(at(0));
    nearest = at(0);
    double along = 0.0, walked = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        const Point2d a = at(i - 1), b = at(i);
        Point2d foot;
        const double d = a.DistanceToSegment(b, q, &foot);
        if (d < best) {
            best = d;
            nearest = foot;
            along = walked + foot.Distance(a);
        }
        walked += a.Distance(b);
    }
    distance = best;
    return walked > 0.0 ? along / walked : 0.0;
}

// Where a walk of length `target` along the path at(0) … at(n − 1) (each a
// Point2d) stops: on segment i (from at(i − 1) to at(i)), the first whose
// length s exceeds what is left of the walk, at a + (b − a)·(left / s).
// segment is 0 when the path ends first; walked is then its whole length.
struct LengthStop {
    std::size_t segment = 0;
    Point2d point;
    double walked = 0.0;
};

template <class At>
LengthStop WalkToLength(std::size_t n, At at, double target)
{
    LengthStop stop;
    for (std::size_t i = 1; i < n; ++i) {
        const Point2d a = at(i - 1), b = at(i);
        const double s = a.Distance(b);
        if (s > target - stop.walked) {
            stop.segment = i;
            stop.point = a + (b - a) * ((target - stop.walked) / s);
            return stop;
        }
        stop.walked += s;
    }
    return stop;
}

}  // namespace rv::polyline_detail
