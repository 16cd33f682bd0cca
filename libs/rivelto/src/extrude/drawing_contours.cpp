#include "rivelto/extrude_2d.h"

#include "extrude/closed_outlines.h"
#include "rivelto/drawing_scale.h"
#include "rivelto/svg_drawing.h"
#include "rivelto/svg_import.h"
#include "rv/ascii.h"
#include "rv/polyline_chain.h"
#include "rv/str.h"

namespace {

// The extension after the last point of the file name, lower case; empty
// when the name has none.
std::string Extension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return LowerAsciiCopy(path.substr(dot + 1));
}

// How often the join tolerance of an SVG drawing's pieces is doubled for
// gaps that no closer end meets (as for a DXF drawing).
constexpr int kSvgWidenings = 3;

}  // namespace

std::string ReadDrawingContours(const std::string& path, DrawingContours& drawing)
{
    const std::string extension = Extension(path);
    if (extension.empty()) return "File name has no extension.";
    if (extension == "dxf") {
        const bool read = LoadDxfContours(path, drawing.open, drawing.closed, drawing.metric, drawing.unitsKnown,
                                          &drawing.dxf, &drawing.left);
        drawing.axes.unit = drawing.dxf.unit;
        drawing.joinTolerance = drawing.dxf.joinTolerance;
        if (!read) return "Error reading DXF file.";
    } else if (extension == "svg") {
        std::vector<CPolyline> paths;
        std::vector<CPolyline> loops;
        SvgLoadReport report;
        if (!LoadSvgPaths(path, loops, paths, kSvgPointLimit, &report)) {
            drawing.svgPlace = report.refusal;
            return "Error reading SVG file.";
        }
        if (report.shapes == 0)
            drawing.svgPlace = "It holds no shape element (path, rect, circle, ellipse, line, polyline or polygon) "
                               "that is drawn.";
        else if (!report.firstOpen.empty())
            drawing.svgPlace = "The first open path is " + report.firstOpen + ".";
        // Open paths close outlines as the pieces of a DXF drawing do, with
        // the closed paths they end on; the other closed paths stay as they
        // were read. An outline drawn twice is one within the join
        // tolerance of its own group, as there, never of the whole sheet.
        const double size = DrawingSize({&paths, &loops});
        const double tol = DrawingJoinTolerance(size);
        drawing.joinTolerance = tol;
        rivelto_extrude::JoinInGroups(paths, loops, size, 25.4, kSvgWidenings, &drawing.left);
        rivelto_extrude::FindOutlinesInOpenRuns(paths, loops, tol, drawing.left);
        rivelto_extrude::AppendOutlines(loops, drawing.closed);
        for (CPolyline& piece : paths) drawing.open.push_back(std::move(piece));
        // Inches, with y down as in the file: turned up, so that the part
        // seen from above is the drawing and not its mirror image.
        drawing.unitsKnown = true;
        drawing.metric = false;
        for (std::vector<CPolyline>* list : {&drawing.closed, &drawing.open, &drawing.left.marks})
            for (CPolyline& polyline : *list)
                for (Point& p : polyline.points_) p.y = -p.y;
        // A point named to the user is on the drawing's page, y down, in
        // the unit of its width.
        drawing.axes = {kSvgPointsPerInch / report.pointsPerUnit, true, Utf8ToWideCopy(report.unit)};
        drawing.left.firstOpenEnd.y = -drawing.left.firstOpenEnd.y;
        if (drawing.left.otherOpenEnd) drawing.left.otherOpenEnd->y = -drawing.left.otherOpenEnd->y;
        drawing.left.firstGap.y = -drawing.left.firstGap.y;
        drawing.left.firstOpenFill.y = -drawing.left.firstOpenFill.y;
        drawing.left.firstOpenFace.y = -drawing.left.firstOpenFace.y;
        drawing.left.firstOvershoot.y = -drawing.left.firstOvershoot.y;
        drawing.left.firstWideJoin.y = -drawing.left.firstWideJoin.y;
        drawing.left.openRunEnd.y = -drawing.left.openRunEnd.y;
        drawing.left.openRunOtherEnd.y = -drawing.left.openRunOtherEnd.y;
    } else {
        return "Not a DXF or SVG file.";
    }
    if (drawing.closed.empty())
        return extension == "dxf" ? "The DXF file contained no closed vectors." : "The SVG file contained no closed vectors.";
    drawing.svgPlace.clear();
    return {};
}

double DrawingUnitMm(bool metric)
{
    return metric ? 1.0 : 25.4;
}
