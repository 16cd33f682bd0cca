#pragma once
// The scan conversion shared by the height-map rasteriser, the outline seen
// from above (top_outline.cpp) and the shaded image renderer: a triangle is
// filled row by row between its tallest side and each of the two others,
// and its sides are drawn as lines. Positions are integer cells (or
// pixels); A is the attribute carried along and interpolated as
// a0 + (a1 - a0) * t (a height, or a height with a colour).
//
// Every loop is clipped to the raster [0, width) x [0, height) before it
// starts, so a triangle far outside the raster (cell indices near the int
// limits) costs nothing and overflows nothing. Inside the raster the cells
// written are those of the unclipped walk; a row or span that starts beyond
// the raster takes its interpolation parameter at the raster's edge
// directly instead of accumulating it, which may differ in float rounding.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cam::raster {

// One side of a triangle in raster coordinates; the end with the smaller y
// comes first, of two ends with the same y the second one given.
template <class A>
struct Edge {
    A a0, a1;
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    std::int64_t Rows() const { return y1 - y0; }
};

template <class A>
Edge<A> MakeEdge(std::int64_t xa, std::int64_t ya, const A& aa, std::int64_t xb, std::int64_t yb, const A& ab)
{
    if (ya < yb) return Edge<A>{aa, ab, xa, ya, xb, yb};
    return Edge<A>{ab, aa, xb, yb, xa, ya};
}

// Index of the first of the three edges with the most rows.
template <class A>
int TallestEdge(const Edge<A> (&edges)[3])
{
    int tall = 0;
    std::int64_t rows = 0;
    for (int i = 0; i < 3; ++i) {
        if (edges[i].Rows() > rows) {
            rows = edges[i].Rows();
            tall = i;
        }
    }
    return tall;
}

// Row y from x0 (attribute a0) to x1 (a1), x0 <= x1. Nothing when x0 == x1
// (a one-cell span is left to the side lines). The cells x0 .. x1 are
// written, x1 itself only when includeEnd; the attribute steps by
// (a1 - a0) / (x1 - x0) per cell, in float.
template <class A, class Plot>
void DrawSpan(std::int64_t y, std::int64_t x0, const A& a0, std::int64_t x1, const A& a1, int width, bool includeEnd,
              Plot&& plot)
{
    const std::int64_t n = x1 - x0;
    if (n == 0) return;
    const std::int64_t last = std::min<std::int64_t>(includeEnd ? x1 : x1 - 1, width - 1);
    std::int64_t x = x0;
    const float step = 1.0f / static_cast<float>(n);
    float t = 0.0f;
    if (x < 0) {
        t = static_cast<float>(-x) / static_cast<float>(n);
        x = 0;
    }
    for (; x <= last; ++x) {
        plot(static_cast<int>(x), static_cast<int>(y), a0 + (a1 - a0) * t);
        t += step;
    }
}

// Fills the rows of the short edge s (its last row excluded: the side lines
// draw it) between s and the tall edge tall, of those only the rows
// rowBegin .. rowEnd - 1 (rowEnd at most the raster's height). Both
// interpolation parameters advance in float, 1 / rows per row, as the rows
// are walked, also over rows left out, so a row comes out the same whatever
// window it is drawn in.
template <class A, class Plot>
void FillBetweenRows(const Edge<A>& tall, const Edge<A>& s, int width, std::int64_t rowBegin, std::int64_t rowEnd,
                     bool includeEnd, Plot&& plot)
{
    const std::int64_t rowsTall = tall.Rows(), rowsShort = s.Rows();
    if (rowsTall == 0 || rowsShort == 0) return;
    const float hT = static_cast<float>(rowsTall), hS = static_cast<float>(rowsShort);
    std::int64_t y = s.y0;
    float tT = static_cast<float>(s.y0 - tall.y0) / hT;
    float tS = 0.0f;
    if (y < 0) {  // start at row 0
        tT = static_cast<float>(-tall.y0) / hT;
        tS = static_cast<float>(-s.y0) / hS;
        y = 0;
    }
    const std::int64_t end = std::min<std::int64_t>(s.y1, rowEnd);
    const float dxT = static_cast<float>(tall.x1 - tall.x0), dxS = static_cast<float>(s.x1 - s.x0);
    for (; y < end; ++y) {
        if (y < rowBegin) {
            tT += 1.0f / hT;
            tS += 1.0f / hS;
            continue;
        }
        const std::int64_t xT = static_cast<std::int64_t>(std::trunc(dxT * tT)) + tall.x0;
        const std::int64_t xS = static_cast<std::int64_t>(std::trunc(dxS * tS)) + s.x0;
        const A aT = tall.a0 + (tall.a1 - tall.a0) * tT;
        const A aS = s.a0 + (s.a1 - s.a0) * tS;
        if (xT < xS)
            DrawSpan(y, xT, aT, xS, aS, width, includeEnd, plot);
        else
            DrawSpan(y, xS, aS, xT, aT, width, includeEnd, plot);
        tT += 1.0f / hT;
        tS += 1.0f / hS;
    }
}

// Every row of the raster, height rows in all.
template <class A, class Plot>
void FillBetween(const Edge<A>& tall, const Edge<A>& s, int width, int height, bool includeEnd, Plot&& plot)
{
    FillBetweenRows(tall, s, width, 0, height, includeEnd, plot);
}

// The line from (x0, y0) to (x1, y1) in raster coordinates, stepping one
// unit along its longer axis from the smaller to the larger end and writing
// the cell (trunc(x), trunc(y)) of each step; a zero-length line writes its
// one cell. The attribute is interpolated from the (x0, y0) end, in double.
template <class A, class Plot>
void DrawLine(double x0, double y0, const A& a0, double x1, double y1, const A& a1, int width, int height, Plot&& plot)
{
    const double dx = x1 - x0, dy = y1 - y0;
    if (dx == 0.0 && dy == 0.0) {
        if (std::fabs(x0) < 2e9 && std::fabs(y0) < 2e9)
            plot(static_cast<int>(std::trunc(x0)), static_cast<int>(std::trunc(y0)), a0);
        return;
    }
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const double from = alongX ? std::min(x0, x1) : std::min(y0, y1);
    const double to = alongX ? std::max(x0, x1) : std::max(y0, y1);
    const double origin = alongX ? x0 : y0;
    const double span = alongX ? dx : dy;
    const double dOther = alongX ? dy : dx;
    const double other0 = alongX ? y0 : x0;
    // trunc(m) lands in the raster for -1 < m < limit.
    const double limit = alongX ? width : height;
    double m = from;
    if (m <= -1.0) m = from + (std::floor(-1.0 - from) + 1.0);
    for (; m <= to && m < limit; m += 1.0) {
        const double other = other0 + (m - origin) * dOther / span;
        if (!(std::fabs(other) < 2e9)) continue;  // far outside: no cell
        const A a = a0 + (a1 - a0) * (m - origin) / span;
        const int im = static_cast<int>(std::trunc(m)), io = static_cast<int>(std::trunc(other));
        if (alongX)
            plot(im, io, a);
        else
            plot(io, im, a);
    }
}

// A triangle of a height map: corners at cells (ci[k], cj[k]) with heights
// z[k]. The rows between its tallest side and the two others are filled
// (heights as float), then the three sides are drawn as lines (heights in
// double), so every cell a side passes through is written too. Of the fill
// only the rows rowBegin .. rowEnd - 1 are drawn; the lines are drawn whole,
// for the plot to keep or drop.
template <class Plot>
void DrawTriangle(const int (&ci)[3], const int (&cj)[3], const double (&z)[3], int width, int height,
                  std::int64_t rowBegin, std::int64_t rowEnd, Plot&& plot)
{
    Edge<float> edges[3];
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        edges[k] = MakeEdge<float>(ci[k], cj[k], static_cast<float>(z[k]), ci[n], cj[n], static_cast<float>(z[n]));
    }
    const int tall = TallestEdge(edges);
    FillBetweenRows(edges[tall], edges[(tall + 1) % 3], width, rowBegin, rowEnd, true, plot);
    FillBetweenRows(edges[tall], edges[(tall + 2) % 3], width, rowBegin, rowEnd, true, plot);
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        DrawLine<double>(ci[k], cj[k], z[k], ci[n], cj[n], z[n], width, height, plot);
    }
}

}  // namespace cam::raster
