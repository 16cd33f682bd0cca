#pragma once
// MapContourTracer: follows the borders of the cells of a height map that
// stand above a level into closed outlines in world XY (model units, mm).
//
// A cell is inside when its value is strictly greater than the level; the
// positions beyond the map are outside. The walk runs along the vertices of
// the cell grid, keeping the inside cells on its left: outer borders come out
// counter-clockwise, borders of holes clockwise (x right, y up). A cell
// covers the square of one resolution centred on its world point
// (dimensioned_data_map::CellToWorld, the points that WorldToCell rounds to
// it), and outline points are the corners of those squares: grid position
// (x, y) is the corner cell (x, y) shares with its neighbours to the left
// and above, the world point of cell (x - 1/2, y + 1/2). So the outline of
// the block of cells (i0, j0) .. (i1, j1) is the rectangle from
// (i0 - 1/2, j0 - 1/2) to (i1 + 1/2, j1 + 1/2) in cell units, exactly round
// the covered squares.
// Outlines are not closed by a repeated point; each is reduced at 0.001 and
// kept only when it had more than 3 points before.
//
// The tracer does not own the map; one trace runs on one thread.
#include <cstdint>
#include <vector>

#include "camlib/cell_mask.h"
#include "camlib/dimensioned_data_map.h"
#include "rv/polyline2d.h"

class MapContourTracer {
public:
    MapContourTracer(const dimensioned_data_map<float>& map, double level);
    // The inside cells given as a mask, placed as a map of that size with
    // this origin and resolution would be.
    MapContourTracer(const CellMask& inside, double originX, double originY, double resolution);
    // Not copied: the tracer may point into itself.
    MapContourTracer(const MapContourTracer&) = delete;
    MapContourTracer& operator=(const MapContourTracer&) = delete;

    // Adds every outline of the map to Result, outer borders and holes in
    // the order their start cells are met (rows from the top down, columns
    // left to right). A border starts at an inside cell whose left
    // neighbour is outside and whose left side no border has run along yet,
    // so cells that touch only at a corner get outlines of their own. Costs
    // one bit per map cell (two when given a map).
    void Trace();

    std::vector<CPolyline2d>& Result() { return result_; }
    const std::vector<CPolyline2d>& Result() const { return result_; }

private:
    // The direction of one step along a border.
    enum class Step : std::int32_t {
        None = 0,   // no border at this position
        Up = 1,     // y + 1
        Left = 2,   // x - 1
        Down = 3,   // y - 1
        Right = 4,  // x + 1
    };

    bool Inside(int i, int j) const;
    // The 4-bit case of grid position (x, y): 1 for the cell up-left of it,
    // 2 up-right, 4 down-left, 8 down-right (the cell (x, y) itself).
    int Case(int x, int y) const;
    void ChooseStep(int c);
    // Walks one border from (x, y) and appends its outline when kept.
    void Follow(int x, int y);

    const dimensioned_data_map<float>* map_ = nullptr;  // null when given a mask
    double level_ = 0.0;
    CellMask ownInside_;         // the map's cells above the level
    const CellMask* inside_;     // the cells traced
    double originX_ = 0.0;
    double originY_ = 0.0;
    double resolution_ = 0.0;
    CellMask visited_;  // a border has run down the cell's left side
    Step previousStep_ = Step::None;
    Step currentStep_ = Step::None;
    std::vector<CPolyline2d> result_;
};
