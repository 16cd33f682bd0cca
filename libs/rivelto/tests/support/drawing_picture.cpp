/*
 * Turns a drawing into polylines and rasterises them, together with the outlines made from them,
 * into one grey image. Both panels write into the same pixel vector with the same bounds and scale
 * and differ in their left edge alone, so a point of the drawing sits at the same place in each. A
 * later stroke simply overwrites an earlier one, so the order of the drawing calls decides what
 * stays visible. The image is written out once, after the last stroke.
 */
#include "support/drawing_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rivelto/svg_import.h"
#include "rv/dxf_reader.h"
#include "rv/grey_png.h"
#include "rv/str.h"

namespace rivelto_test {

namespace {

constexpr unsigned char kWhite = 255;
constexpr unsigned char kFaint = 215;  // the pieces under the plate
constexpr unsigned char kPlate = 150;
constexpr unsigned char kBlack = 0;
constexpr int kMargin = 8;  // pixels about each panel's drawing
constexpr int kGap = 16;    // pixels between the panels

// A panel's pixels and the map from drawing units to them (y up).
struct Panel {
    // Borrowed, not owned: the vector must outlive the panel. The const methods can still write
    // through this reference.
    std::vector<unsigned char>& pixels;
    // The stride is the row length of the whole image, both panels and the gap, not of this panel.
    int stride, left, width, height;
    double x0, y0, scale;

    double X(double x) const { return left + kMargin + (x - x0) * scale; }
    // Rows count downwards, so y is flipped: with height 117 and scale 1, y0 lands on row 108 and
    // y0 + 10 on row 98.
    double Y(double y) const { return height - 1 - kMargin - (y - y0) * scale; }
    void Set(int x, int y, unsigned char grey) const
    {
        // Clipping to the panel keeps a stroke out of the other panel and the index inside the
        // vector.
        if (x >= left && x < left + width && y >= 0 && y < height)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)] =
                grey;
    }
    // The polyline as lines one pixel wide; closed ones back to their start.
    void Draw(const CPolyline& p, bool closed, unsigned char grey) const
    {
        const int n = p.Size();
        // An open polyline of n points has n - 1 segments, a closed one n, the last leading back
        // through % n. With no points the loop never runs, so nothing is divided by zero.
        for (int k = 0; k + 1 < n + (closed ? 1 : 0); ++k) {
            const double ax = X(p[k].x), ay = Y(p[k].y), bx = X(p[(k + 1) % n].x), by = Y(p[(k + 1) % n].y);
            // At least one step per pixel along the longer axis leaves no holes in the line: a run
            // of 10 by 3 pixels takes 11 steps. The extra 1 also keeps the division below valid
            // for a segment of no length.
            const int steps = static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)))) + 1;
            for (int s = 0; s <= steps; ++s)
                Set(static_cast<int>(std::lround(ax + (bx - ax) * s / steps)),
                    static_cast<int>(std::lround(ay + (by - ay) * s / steps)), grey);
        }
    }
    // The odd-rule region of the outlines, sampled at the pixels' centres.
    void Fill(const std::vector<CPolyline>& outlines, unsigned char grey) const
    {
        std::vector<double> xs;
        for (int row = 0; row < height; ++row) {
            const double y = y0 + (height - 1 - kMargin - row) / scale;
            xs.clear();
            for (const CPolyline& p : outlines)
                for (int k = 0; k < p.Size(); ++k) {
                    const Point& a = p[k];
                    const Point& b = p[(k + 1) % p.Size()];
                    // An end lying exactly on y counts as below it, so a corner where the outline
                    // passes through the row gives one crossing, not two. Horizontal edges never
                    // pass the test, which keeps b.y - a.y from being zero.
                    if ((a.y > y) != (b.y > y)) xs.push_back(X(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x)));
                }
            std::sort(xs.begin(), xs.end());
            // Crossings of all outlines are paired together, so a hole stays unfilled: 10, 20, 30,
            // 40 fills 10 to 20 and 30 to 40. Within a pair, 10.2 to 13.6 sets pixels 10 to 13.
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
                for (int x = static_cast<int>(std::ceil(xs[k] - 0.5)); x + 0.5 <= xs[k + 1]; ++x) Set(x, row, grey);
        }
    }
};

}  // namespace

std::vector<CPolyline> DrawnPieces(const std::string& path)
{
    std::vector<CPolyline> pieces;
    if (path.ends_with(".svg") || path.ends_with(".SVG")) {
        std::vector<CPolyline> open;
        if (!LoadSvgPaths(path, pieces, open)) return {};
        pieces.insert(pieces.end(), open.begin(), open.end());
        // Turned up as ReadDrawingContours turns the outlines.
        for (CPolyline& piece : pieces)
            for (Point& p : piece.points_) p.y = -p.y;
        return pieces;
    }
    DxfReader reader(true);
    if (!reader.ReadFile(ToWide(path))) return {};
    for (const DxfBlock& layer : reader.Layers())
        pieces.insert(pieces.end(), layer.polylines.begin(), layer.polylines.end());
    return pieces;
}

bool WriteDrawingPicture(const std::string& path, const std::vector<CPolyline>& pieces,
                         const std::vector<CPolyline>& outlines, int size)
{
    // The bounds start inside out, so that without a single point the test below fails and no file
    // is written.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const std::vector<CPolyline>* list : {&pieces, &outlines})
        for (const CPolyline& p : *list)
            for (const Point& q : p.points_) {
                x0 = std::min(x0, q.x);
                x1 = std::max(x1, q.x);
                y0 = std::min(y0, q.y);
                y1 = std::max(y1, q.y);
            }
    if (!(x1 >= x0 && y1 >= y0)) return false;
    // The least extent keeps the scale finite when all points coincide.
    const double extent = std::max({x1 - x0, y1 - y0, 1e-9});
    // The longer side of the drawing gets size less both margins, 464 pixels for 480. The size
    // must exceed 16 for the scale to be positive.
    const double scale = (size - 2 * kMargin) / extent;
    const int width = static_cast<int>(std::ceil((x1 - x0) * scale)) + 2 * kMargin + 1;
    const int height = static_cast<int>(std::ceil((y1 - y0) * scale)) + 2 * kMargin + 1;
    const int stride = 2 * width + kGap;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), kWhite);
    const Panel drawn{pixels, stride, 0, width, height, x0, y0, scale};
    const Panel plate{pixels, stride, width + kGap, width, height, x0, y0, scale};
    for (const CPolyline& p : pieces) drawn.Draw(p, false, kBlack);
    for (const CPolyline& p : pieces) plate.Draw(p, false, kFaint);
    // Filled after the faint pieces, so they show just where the plate does not cover them; the
    // black borders come last so that the fill cannot eat into them.
    plate.Fill(outlines, kPlate);
    for (const CPolyline& p : outlines) plate.Draw(p, true, kBlack);
    return rv::WriteGreyPng(path, stride, height, pixels);
}

}  // namespace rivelto_test
