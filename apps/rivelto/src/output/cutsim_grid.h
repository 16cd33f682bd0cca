#pragma once
// cutsim_grid: the state of the cutting simulation, a regular grid of cells
// over the stock's XY extent, each holding the current top height of the
// material there. Cuts lower cells. Beside the heights the grid keeps, per
// cell, the last recorded pass that lowered it and, per pass, the depth it
// removed; and it divides itself into square tiles of 250 cells with a dirty
// mark each, so that the display mesh is rebuilt tile by tile.
//
// Cell (x, y) stands for the world point (origin.x + x cell, origin.y +
// y cell): a grid point, not a cell centre. A world point belongs to the
// cell (floor((X - origin.x) / cell + 0.5), floor((Y - origin.y) / cell +
// 0.5)). Heights are stored as floats and computed in doubles; lengths are
// in the simulation's units.
//
// Threads: the owner (cutsim_engine) serialises every call under its mutex.
// CutAll spreads one call over a pool's workers, each on rows of its own.
// The dirty marks are atomic, so a mark set by a cut is never lost by a
// refresh that reads it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "camlib/dimensioned_data_map.h"
#include "camlib/z_data.h"
#include "output/cutsim_mesh.h"
#include "output/cutsim_shapes.h"
#include "rv/point2d.h"

namespace rv {
class ThreadPool;
}

// One cell of the height field.
struct pixel_t {
    float z = 0.0f;
};

// What a cut did: cells handed to a shape, and cells the shape answered
// true for (lowered, or found at the cutter's height).
struct cutsim_cut_counts {
    std::uint64_t tested = 0;
    std::uint64_t lowered = 0;
};

// One cut of a batch: a shape and the pass number it records (see
// cutsim_grid::Cut).
struct cutsim_cut {
    cutsim_shape shape;
    int pass = -1;
};

class cutsim_grid {
public:
    // Side of a tile in cells.
    static constexpr int kTileSize = 250;
    // Highest pass number recorded in the pass map.
    static constexpr int kLastPass = 254;

    // width x height cells of the given size placed at origin, every cell at
    // top (as a float), no pass recorded, every tile dirty. Throws
    // rv::Exception for a negative size and std::bad_alloc without memory.
    cutsim_grid(int width, int height, double cell, double top, double bottom, Point2d origin);
    cutsim_grid(const cutsim_grid&) = delete;
    cutsim_grid& operator=(const cutsim_grid&) = delete;

    // Lowers every cell the shape reaches to the shape's height there
    // (cut_tool_pixel::CutPixel). For each cell the shape answers true for,
    // a pass from 0 to 254 is stored in the pass map and the depth removed
    // (old height less new, never negative) is added to the pass's removed
    // depth; other pass numbers (-1: none) record nothing. Marks the tiles of
    // those cells dirty. True when the shape answered true for any cell. A
    // shape whose reach is not a finite region cuts nothing. Adds to counts
    // when given.
    bool Cut(const cut_tool_pixel& shape, int pass, cutsim_cut_counts* counts = nullptr);
    // The cuts of a batch, with exactly the effect of calling Cut on each in
    // order, heights and pass map alike. The grid is split into bands of
    // rows; each band applies the cuts that reach it in their order, the
    // bands spread over the pool's workers (on the calling thread without a
    // pool). The removed depths are summed band by band, so that they come
    // out the same whatever the pool. Blocks until done; an exception from a
    // worker is rethrown here.
    cutsim_cut_counts CutAll(std::span<const cutsim_cut> cuts, rv::ThreadPool* pool);
    // Drops cell (x, y) to the bottom, with the pass bookkeeping of Cut, and
    // marks its tile dirty. A cell outside the grid is ignored.
    void CutThrough(int x, int y, int pass);

    // The height of cell (x, y); throws the grid template's rv::Exception
    // outside the grid.
    float GetZ(int x, int y) const;
    // The last recorded pass that lowered the cell, -1 when none; throws
    // rv::Exception ("CZData::GetData- x > Width or < 0" or "CZData::GetData
    // const- y > Height or < 0") outside the grid.
    int GetPass(int x, int y) const;
    // Volume removed by each pass 0 to 253: its removed depth x cell x cell.
    std::vector<double> GetRemovedVolumes() const;
    // 5 bytes a cell (height and pass), in MiB.
    double GetMemoryUseMB() const;

    // The tile of a cell: column x / 250 and row y / 250, each clamped to the
    // tiles there are; row x tiles across + column.
    int TileOf(int x, int y) const;
    // The vertex range [x0, x1) x [y0, y1) that a tile's mesh covers: the
    // tile's cells and one more on each side, within the grid. False for an
    // index outside 0 .. tiles - 1.
    bool GetTileRange(int tile, int& x0, int& y0, int& x1, int& y1) const;

    // The height a display mesh shows for cell (x, y): one unit below the
    // bottom for a cell at or below `cutThrough` compared in the cell's own
    // float precision (a cell cut through, wherever it lies), else its own
    // height, which then lies above the bottom. The grid itself is not
    // changed. The cell must exist.
    float ShownZ(int x, int y, double cutThrough) const;

    // Appends the mesh of the vertices [x0, x1) x [y0, y1): the surface
    // through the shown heights of the quads (l, k) for l < x1 - 1 and
    // k < y1 - 1, cells at or below bottom + |tolerance| showing as cut
    // through, walls down to the bottom around holes, and walls along the
    // grid's outer rows and columns. Rows of quads whose corners lie within
    // 0.005 of the first corner merge into one quad. Surface triangles come
    // first, wall triangles after them.
    void BuildMesh(std::vector<tri>& out, double tolerance, int x0, int y0, int x1, int y1) const;
    // Rebuilds the mesh of every tile marked dirty, clearing its mark, or of
    // every tile when forced (or before the first build); a tile's new mesh
    // replaces its pointer, so a mesh handed out earlier stays as it was.
    // Logs "Cutsim {n} tiles dirty of {tiles}." at info level.
    void UpdateTiles(double tolerance, bool force);
    // UpdateTiles, then out holds every tile's triangles in tile order.
    // Returns the number of tiles.
    int RenderTiles(std::vector<tri>& out, double tolerance);
    // UpdateTiles, then out holds every tile's mesh pointer in tile order.
    void GetTileMeshes(std::vector<std::shared_ptr<std::vector<tri>>>& out, double tolerance);
    // Appends the reduced mesh of the whole grid (ReduceMesh with the cell
    // size, z scale 1, tolerance 0.001, 10 degrees and the bottom), then logs
    // "Render {n} triangles" at info level, n the size of out. A failure is
    // swallowed: out keeps what was appended.
    void RenderReduced(std::vector<tri>& out) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    double CellSize() const { return cell_; }
    Point2d Origin() const { return origin_; }
    double Bottom() const { return bottom_; }
    int TilesAcross() const { return tilesAcross_; }
    int TilesDown() const { return tilesDown_; }

private:
    // Where a shape can cut: the points within `reach` of the XY segment
    // a-b, over the rows y0 .. y1 of the grid (none when y0 > y1).
    struct Reach {
        Point2d a;
        Point2d b;
        double reach = 0.0;
        int y0 = 0;
        int y1 = -1;
    };
    Reach ReachOf(const cut_tool_pixel& shape) const;
    // The columns x0 .. x1 of row y within the reach; false when none.
    bool RowSpan(const Reach& reach, int y, int& x0, int& x1) const;
    // Cut on rows y0 .. y1 only, adding removed depths to `depth` (indexed by
    // pass + 1).
    void CutRows(const cut_tool_pixel& shape, const Reach& reach, int y0, int y1, int pass, double* depth,
                 cutsim_cut_counts& counts);
    void Record(unsigned char& passByte, int pass, float oldZ, float newZ, double* depth) const;

    int width_;
    int height_;
    double cell_;
    Point2d origin_;
    double bottom_;
    dimensioned_data_map<pixel_t> heights_;
    CZData<unsigned char> passes_;  // 0: none, else the pass + 1
    // Entry pass + 1 holds the depth summed over the cells that pass
    // lowered: 256 entries, so that pass 254 has its own.
    std::vector<double> removedDepth_;
    int tilesAcross_;
    int tilesDown_;
    std::vector<std::atomic<bool>> dirty_;  // index row x tiles across + column
    std::vector<std::shared_ptr<std::vector<tri>>> tileMeshes_;  // null until built

    // Scratch of CutAll, kept between calls.
    std::vector<Reach> reaches_;
    std::vector<int> bandStart_;
    std::vector<int> bandCuts_;
    std::vector<double> bandDepth_;
};
