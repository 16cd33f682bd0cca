#pragma once
// Exact distances between polylines in XY, for comparing outlines in tests.
// (CPolyline::MaxDistanceXY floors the parameter on segments shorter than
// about 0.003 units, and flattened curves in inches have such segments.)
#include <algorithm>
#include <cmath>
#include <vector>

#include "rv/polyline.h"

namespace rivelto_test {

// The largest distance in XY from a vertex of `from` to the segments of `to`.
// Runs of segments whose box lies farther than the nearest segment found so
// far are passed over whole: a segment is never nearer than its box, so the
// result is that of measuring every segment (reference outlines sample their
// curves at thousands of points).
inline double MaxDistanceToSegments(const CPolyline& from, const CPolyline& to)
{
    constexpr int kRun = 16;
    struct Run {
        int first, last;  // segments first..last end at these vertices
        double minX, minY, maxX, maxY;
    };
    std::vector<Run> runs;
    for (int first = 1; first < to.Size(); first += kRun) {
        Run run{first, std::min(first + kRun - 1, to.Size() - 1), to[first - 1].x, to[first - 1].y,
                to[first - 1].x, to[first - 1].y};
        for (int i = first; i <= run.last; ++i) {
            run.minX = std::min(run.minX, to[i].x);
            run.minY = std::min(run.minY, to[i].y);
            run.maxX = std::max(run.maxX, to[i].x);
            run.maxY = std::max(run.maxY, to[i].y);
        }
        runs.push_back(run);
    }
    double worst = 0.0;
    std::size_t nearest = 0;  // the run nearest the last vertex, measured first
    for (const Point& p : from.points_) {
        const Point q(p.x, p.y, 0.0);
        double best = Point(to.First().x, to.First().y, 0.0).DistanceXY(q);
        const auto measure = [&](std::size_t r) {
            const Run& run = runs[r];
            const double dx = std::max({run.minX - q.x, q.x - run.maxX, 0.0});
            const double dy = std::max({run.minY - q.y, q.y - run.maxY, 0.0});
            if (std::hypot(dx, dy) > best) return;
            for (int i = run.first; i <= run.last; ++i) {
                const Point a(to[i - 1].x, to[i - 1].y, 0.0), b(to[i].x, to[i].y, 0.0);
                const double d = a.DistanceToSegment(b, q);
                if (d < best) {
                    best = d;
                    nearest = r;
                }
            }
        };
        if (nearest < runs.size()) measure(nearest);
        for (std::size_t r = 0; r < runs.size(); ++r) measure(r);
        worst = std::max(worst, best);
    }
    return worst;
}

}  // namespace rivelto_test
