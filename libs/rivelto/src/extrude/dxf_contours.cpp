#include "rivelto/extrude_2d.h"

#include "rv/dxf_reader.h"
#include "rv/polyline_chain.h"
#include "rv/str.h"
#include "rv/translate.h"

namespace {

// Ends within this distance (drawing units) make a polyline closed.
constexpr double kEndsMeetDistance = 1e-5;

bool EndsMeet(const CPolyline& polyline)
{
    return polyline.Size() > 0 && polyline.First().Distance(polyline.Last()) <= kEndsMeetDistance;
}

// Appends the closed polylines without their closing points.
void AppendOutlines(std::vector<CPolyline>& loops, std::vector<CPolyline>& closed)
{
    for (CPolyline& loop : loops) {
        if (loop.Size() > 1 && EndsMeet(loop)) loop.points_.pop_back();
        closed.push_back(std::move(loop));
    }
    loops.clear();
}

}  // namespace

bool LoadDxfContours(const std::string& path, std::vector<CPolyline>& open, std::vector<CPolyline>& closed,
                     bool& metric, bool& unitsKnown, DxfLoadReport* report)
{
    DxfReader reader(true);
    const bool read = reader.ReadFile(ToWide(path));
    if (report) {
        report->insertsLeftOut = reader.InsertsLeftOut();
        report->errors = reader.Errors();
    }
    if (!read) return false;
    unitsKnown = reader.UnitsKnown();
    if (unitsKnown) metric = reader.IsMetric();
    // 0.001 inch for an inch drawing (or one of unknown unit), the same in
    // millimetres for a metric one.
    const double tol = unitsKnown && metric ? 0.0254 : 0.001;

    std::vector<CPolyline> leftover;
    for (const DxfBlock& layer : reader.Layers()) {
        std::vector<CPolyline> layerOpen;
        std::vector<CPolyline> layerClosed;
        for (CPolyline polyline : layer.polylines) {
            polyline.Reduce(tol / 5);
            (EndsMeet(polyline) ? layerClosed : layerOpen).push_back(std::move(polyline));
        }
        ChainPolylines(layerOpen, layerClosed, tol);
        AppendOutlines(layerClosed, closed);
        for (CPolyline& piece : layerOpen) leftover.push_back(std::move(piece));
    }
    // Pieces of one outline on different layers, or with wider gaps.
    std::vector<CPolyline> loops;
    for (const double factor : {1.0, 2.0, 4.0, 8.0}) ChainPolylines(leftover, loops, factor * tol);
    AppendOutlines(loops, closed);
    for (CPolyline& piece : leftover) open.push_back(std::move(piece));
    return true;
}

std::wstring InsertsLeftOutText(int count)
{
    if (count <= 0) return {};
    return TranslateText("Block references (INSERT) are not placed; left out of the part:") + L" " +
           std::to_wstring(count);
}
