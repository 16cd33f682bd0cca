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

// Sign of S = Σ (xi + xj)·(yj − yi) over the closed outline (j = i + 1, and
// 0 after the last point): twice the signed area, positive counter-
// clockwise. 0 below three points.
template <class P>
int SignedAreaSign(const std::vector<P>& points)
{
    const std::size_t n = points.size();
    if (n < 3) return 0;
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const P& a = points[i];
        const P& b = points[i + 1 == n ? 0 : i + 1];
        s += (static_cast<double>(a.x) + b.x) * (static_cast<double>(b.y) - a.y);
    }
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

}  // namespace rv::polyline_detail
