#include "camlib/parallel_pocket.h"

#include "pocket/zigzag_fill.h"

std::uint64_t ParallelPocket(PocketRegion& region, double stepover, bool alongX, const std::vector<double>* positions,
                             bool appendOutlines)
{
    camlib::zigzag::FillOptions o;
    // Lines along Y are lines along X after a quarter turn: the turned y is
    // the original x, and +X of the turned frame is -Y.
    o.turn = camlib::zigzag::Turn::Degrees(alongX ? 0.0 : 90.0);
    o.layout = positions != nullptr ? camlib::zigzag::LineLayout::AtPositions : camlib::zigzag::LineLayout::FromEdge;
    o.stepover = stepover;
    o.positions = positions;
    o.appendOutlines = appendOutlines;
    return camlib::zigzag::Fill(region.boundaries, o, region.paths).value_or(0);
}
