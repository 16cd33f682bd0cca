#pragma once
// The adaptive reduction of a relief: a Delaunay triangulation of a few of
// its grid points that follows the relief within a vertical tolerance. It
// starts from the four corner cells and keeps inserting the cell where the
// triangulation lies farthest from the relief, until no cell lies farther
// than the tolerance. The triangulation's height at every cell centre is
// kept in a raster of the grid, updated from the triangles each insertion
// makes.
//
// The triangulation grows inside a starting triangle whose corners are not
// relief points. Where the circle of three relief points along a side of the
// relief holds such a corner, the triangles between those points and the
// side reach that corner, and cells near the side lie under no triangle of
// relief points: their raster height is unknown (NaN), their error counts as
// infinite, and they are inserted first. A completed run therefore leaves
// every cell under triangles of relief points, and its four sides in the
// triangulation.
//
// Cell units: u = (x − min.x) / dx, v = (y − min.y) / dy from the relief's
// box; cell (j, k) covers [j, j + 1) × [k, k + 1), its centre at
// (j + 0.5, k + 0.5). Heights are world heights (mm).
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "camlib/z_data.h"

struct Point;
class QuadEdgeSubdivision;
class rvReliefModel;

// One raster cell.
struct image_pixel {
    float z = 0.0f;         // the triangulation's height at the centre, as last written
    bool inserted = false;  // tried as a site: never a candidate again
};

using ReliefRaster = CZData<image_pixel>;

// The cells a raster call wrote: columns and rows from first to last; empty
// while first > last.
struct RasterExtent {
    int firstX = 1;
    int lastX = 0;
    int firstY = 1;
    int lastY = 0;
    // When given (one entry per raster row), also each row's columns:
    // rowFirst[y] and rowLast[y] widened to the columns written in row y.
    int* rowFirst = nullptr;
    int* rowLast = nullptr;

    bool IsEmpty() const { return firstX > lastX; }
    void Add(int x, int y);
};

// Writes one row of a triangle: the cells of raster row int(row) whose
// centres c lie in [uLeft, uRight) get the value interpolated linearly from
// zLeft at uLeft to zRight at uRight, in the field given. The last column's
// centre (width − 0.5) is written also when it is uRight itself: no triangle
// of the relief lies beyond it. Rows and columns outside the raster are
// skipped. The arithmetic is in floats. The cells written join extent when
// it is given.
void RasterSpan(int width, int height, float row, float uLeft, float zLeft, float uRight, float zRight,
                ReliefRaster& raster, float image_pixel::*field, RasterExtent* extent = nullptr);

// Writes a triangle (corners in cell units, z in mm) into the raster: the
// centres (c, r) with A.v ≤ r < C.v (corners ordered by v), each row from
// its end on the long side A→C to its end on A→B or B→C, interpolated
// linearly (in doubles along the sides). Rows include the triangle's lowest
// v and exclude its highest, spans their left end and not their right, so
// that every centre of a triangulated area is written by exactly one of its
// triangles; the last row and the last column, which no triangle of the
// relief lies beyond, are written also on the triangle's upper and right
// ends. The cells written join extent when it is given. Only the rows in
// [firstRow, endRow) are written, each exactly as the whole triangle writes
// it: rows of a triangle may go to different threads.
void RasterTriangle(const Point& a, const Point& b, const Point& c, ReliefRaster& raster, float image_pixel::*field,
                    RasterExtent* extent = nullptr, int firstRow = 0,
                    int endRow = std::numeric_limits<int>::max());

// How each pass finds the cell farthest from the triangulation.
enum class ReliefScan {
    Indexed,  // the cell errors kept per block of a row, refreshed where the raster changed
    Plain,    // every cell looked at in every pass (the reference)
};

// What one pass found, in row-major order: the first cell of largest error
// above the tolerance, and the cell that held the largest error met before
// it (the maximum among the cells before it); (−1, −1) when there is none.
struct ReliefScanPick {
    int bestX = -1;
    int bestY = -1;
    int previousX = -1;
    int previousY = -1;
    double error = 0.0;  // the best cell's error, 0 when there is none; infinite for a cell under no triangle

    bool operator==(const ReliefScanPick&) const = default;
};

struct ReliefReductionOptions {
    // Called before the passes 0, 100, 200, … (the command refreshes its
    // preview and serves the user there); false stops the run before the
    // next pass.
    std::function<bool(QuadEdgeSubdivision& subdivision, int passes)> preview;
    ReliefScan scan = ReliefScan::Indexed;
    // Threads of the indexed scan that share, where an insertion changed
    // much, the writing of its triangles into the raster (by bands of rows)
    // and the refresh of the index: 1 for the calling thread alone, 0 for
    // one per CPU the process may run on. The picks and the triangles do not
    // depend on it.
    int workers = 0;
    // When given, receives every pass's pick in order.
    std::vector<ReliefScanPick>* picks = nullptr;
};

struct ReliefReduction {
    // The triangulation, inside a starting triangle around the relief's box;
    // its four sides are forced in at the end.
    std::unique_ptr<QuadEdgeSubdivision> subdivision;
    bool stopped = false;     // the preview callback ended the run
    // The best error of the last pass: 0 when it found no cell beyond the
    // tolerance, infinite when a cell lay under no triangle of relief
    // points, −1 when no pass ran.
    double bestError = -1.0;
    int passes = 0;           // at most W·H / 4 + 1
};

// Reduces the relief to the tolerance t (mm): every cell not inserted lies
// within t (an error equal to t is within) of the triangulation's height at
// its centre, unless the run was stopped or ran out of passes. Every point
// inserted is a cell's world point; a point that cannot be inserted is
// passed over (its cell is marked and the cell met before it in that pass is
// tried instead). Throws rv::Exception for a relief without a grid.
ReliefReduction ReduceRelief(const rvReliefModel& relief, double tolerance, const ReliefReductionOptions& options = {});

// Writes the triangles of a reduction that have no corner of the starting
// triangle to the UTF-8 path, the writer chosen by its extension in any
// letter case ("stl" binary STL, "dxf" DXF 3-D faces), with the corners in
// the subdivision's own order (anticlockwise seen from above: facing up) and
// their right-hand unit normal.
// False with message empty for another extension (nothing is created),
// "Couldn't open file for writing" when the file cannot be created,
// "Couldn't write the file" when a write or the close failed; the target
// then keeps what it held. The messages are translated; showing them is the
// caller's business.
bool SaveReliefReduction(QuadEdgeSubdivision& subdivision, const std::string& path, std::wstring& message);
