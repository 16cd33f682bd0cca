// DXF text of any content made into a plate as the extrusion command makes
// it (ReadDrawingContours, the outlines in millimetres, ExtrudeContours):
// the reading and the extrusion end without a crash, and the plate is
// closed: every directed edge of its facets, in the single precision they
// are stored in, is run the other way by as many facets. Drawings reaching
// beyond 1e6 mm are read but not extruded: single precision no longer
// holds their detail.
#include "rivelto/extrude_2d.h"
#include "rv/face.h"

#include "fuzz_input_file.h"
#include "fuzz_script.h"

#include <spdlog/spdlog.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kThicknessMm = 2;
constexpr double kLargestMm = 1e6;

using PlateCorner = std::array<float, 3>;
using PlateEdge = std::array<PlateCorner, 2>;

PlateCorner CornerOf(const Pointf& p)
{
    return {p.x, p.y, p.z};
}

bool Finite(const PlateCorner& c)
{
    return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
}

// The input file under a name ending in ".dxf", which decides the reader: a
// link to it, made once and removed at exit.
const std::string& DxfNameOf(const std::string& input)
{
    static const std::string link = [&input] {
        static std::string kept = input + ".dxf";
        std::remove(kept.c_str());
        FuzzCheck(::symlink(input.c_str(), kept.c_str()) == 0);
        std::atexit([] { std::remove(kept.c_str()); });
        return kept;
    }();
    return link;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spdlog::set_level(spdlog::level::warn);
    const std::string& path = DxfNameOf(FuzzInputFile(data, size));
    DrawingContours drawing;
    if (!ReadDrawingContours(path, drawing).empty()) return 0;
    const double mm = drawing.unitsKnown ? DrawingUnitMm(drawing.metric) : 1.0;
    for (CPolyline& outline : drawing.closed) {
        outline.Scale(mm);
        for (const Point& p : outline.points_)
            if (!(std::fabs(p.x) <= kLargestMm && std::fabs(p.y) <= kLargestMm)) return 0;
    }
    std::vector<CFace> faces;
    ExtrudeContours(drawing.closed, faces, kThicknessMm);

    std::map<PlateEdge, int> runs;
    for (const CFace& f : faces) {
        const PlateCorner c[3] = {CornerOf(f.p1), CornerOf(f.p2), CornerOf(f.p3)};
        for (int k = 0; k < 3; ++k) {
            FuzzCheck(Finite(c[k]));
            ++runs[{c[k], c[(k + 1) % 3]}];
        }
    }
    for (const auto& [edge, count] : runs) {
        const auto back = runs.find({edge[1], edge[0]});
        FuzzCheck(back != runs.end() && back->second == count);
    }
    return 0;
}
