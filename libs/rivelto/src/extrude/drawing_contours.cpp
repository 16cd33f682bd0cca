#include "rivelto/extrude_2d.h"

#include "rivelto/svg_import.h"
#include "rv/ascii.h"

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

}  // namespace

std::string ReadDrawingContours(const std::string& path, DrawingContours& drawing)
{
    const std::string extension = Extension(path);
    if (extension.empty()) return "File name has no extension.";
    if (extension == "dxf") {
        if (!LoadDxfContours(path, drawing.open, drawing.closed, drawing.metric, drawing.unitsKnown, &drawing.dxf))
            return "Error reading DXF file.";
    } else if (extension == "svg") {
        if (!LoadSvgPaths(path, drawing.closed, drawing.open)) return "Error reading SVG file.";
        // Inches, with y down as in the file: turned up, so that the part
        // seen from above is the drawing and not its mirror image.
        drawing.unitsKnown = true;
        drawing.metric = false;
        for (std::vector<CPolyline>* list : {&drawing.closed, &drawing.open})
            for (CPolyline& polyline : *list)
                for (Point& p : polyline.points_) p.y = -p.y;
    }
    if (drawing.closed.empty()) return "The SVG file contained no closed vectors.";
    return {};
}

double DrawingUnitMm(bool metric)
{
    return metric ? 1.0 : 25.4;
}
