#include "rivelto/relief_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "rivelto/relief_model.h"
#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/pixel_centre.h"
#include "rv/point.h"
#include "rv/quad_edge.h"
#include "rv/rigid_transform.h"
#include "rv/thread_pool.h"

namespace {

// The world height of (from → to) at v = r along the side, and its u.
void Along(const Point& from, const Point& to, double r, double& u, double& z)
{
    const double dv = to.y - from.y;
    const double f = dv != 0.0 ? (r - from.y) / dv : 0.0;
    u = from.x + (to.x - from.x) * f;
    z = from.z + (to.z - from.z) * f;
}

}  // namespace

void RasterExtent::Add(int x, int y)
{
    if (rowFirst) {
        rowFirst[y] = std::min(rowFirst[y], x);
        rowLast[y] = std::max(rowLast[y], x);
    }
    if (IsEmpty()) {
        firstX = lastX = x;
        firstY = lastY = y;
        return;
    }
    firstX = std::min(firstX, x);
    lastX = std::max(lastX, x);
    firstY = std::min(firstY, y);
    lastY = std::max(lastY, y);
}

void RasterSpan(int width, int height, float row, float uLeft, float zLeft, float uRight, float zRight,
                ReliefRaster& raster, float image_pixel::*field, RasterExtent* extent)
{
    const float y = std::floor(row);
    if (width <= 0 || !(y >= 0.0f && y < static_cast<float>(height))) return;
    const float lastCentre = static_cast<float>(width) - 0.5f;
    const float first = std::max(CeilToPixelCentre(uLeft), 0.5f);
    const float last = std::min(uRight == lastCentre ? uRight : FloorToPixelCentre(uRight), lastCentre);
    if (!(first <= last)) return;
    const float du = uRight - uLeft;
    const float slope = du > 0.0f ? (zRight - zLeft) / du : 0.0f;
    const int iy = static_cast<int>(y);
    image_pixel* cells = &raster.GetData(0, iy);
    for (float c = first; c <= last; c += 1.0f) cells[static_cast<int>(c)].*field = zLeft + slope * (c - uLeft);
    if (extent) {
        extent->Add(static_cast<int>(first), iy);
        extent->Add(static_cast<int>(last), iy);
    }
}

void RasterTriangle(const Point& a, const Point& b, const Point& c, ReliefRaster& raster, float image_pixel::*field,
                    RasterExtent* extent, int firstRow, int endRow)
{
    Point p[3] = {a, b, c};
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    if (p[2].y < p[1].y) std::swap(p[1], p[2]);
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    const Point& A = p[0];
    const Point& B = p[1];
    const Point& C = p[2];
    const int width = raster.Width();
    const int height = raster.Height();
    const auto span = [&](double r, double u1, double z1, double u2, double z2) {
        if (u2 < u1) {
            std::swap(u1, u2);
            std::swap(z1, z2);
        }
        RasterSpan(width, height, static_cast<float>(r), static_cast<float>(u1), static_cast<float>(z1),
                   static_cast<float>(u2), static_cast<float>(z2), raster, field, extent);
    };
    // The centres of the rows asked for: every row's centre is an integer
    // and a half, which a float holds exactly, so a part's loop may start
    // at the first row asked for and meet the centres of the whole loop.
    const float firstCentre = static_cast<float>(std::max(firstRow, 0)) + 0.5f;
    const float lastCentre = static_cast<float>(std::min(endRow, height)) - 0.5f;
    double u1, z1, u2, z2;
    // Lower part: A.v ≤ r < B.v, between A→B and A→C.
    const float lowerEnd = std::min(CeilToPixelCentre(static_cast<float>(B.y)) - 1.0f, lastCentre);
    for (float r = std::max(CeilToPixelCentre(static_cast<float>(A.y)), firstCentre); r <= lowerEnd; r += 1.0f) {
        Along(A, B, r, u1, z1);
        Along(A, C, r, u2, z2);
        span(r, u1, z1, u2, z2);
    }
    // Upper part: B.v ≤ r < C.v, between B→C and A→C.
    const float upperEnd = std::min(FloorToPixelCentre(static_cast<float>(C.y)), lastCentre);
    for (float r = std::max(CeilToPixelCentre(static_cast<float>(B.y)), firstCentre); r <= upperEnd; r += 1.0f) {
        Along(B, C, r, u1, z1);
        Along(A, C, r, u2, z2);
        span(r, u1, z1, u2, z2);
    }
    // The last row, which no triangle lies above: its part of the upper side.
    if (static_cast<float>(C.y) != static_cast<float>(height) - 0.5f || height - 1 < firstRow || height - 1 >= endRow)
        return;
    const double r = C.y;
    if (B.y != C.y) {
        span(r, C.x, C.z, C.x, C.z);
    } else if (A.y != C.y) {
        span(r, B.x, B.z, C.x, C.z);
    } else {
        // No area: the side as its two pieces.
        if (p[1].x < p[0].x) std::swap(p[0], p[1]);
        if (p[2].x < p[1].x) std::swap(p[1], p[2]);
        if (p[1].x < p[0].x) std::swap(p[0], p[1]);
        span(r, p[0].x, p[0].z, p[1].x, p[1].z);
        span(r, p[1].x, p[1].z, p[2].x, p[2].z);
    }
}

namespace {

// The grid's world heights and the raster, with the errors of the cells that
// are still candidates.
class CellErrors {
public:
    CellErrors(const ReliefGrid& grid, double baseZ, const ReliefRaster& raster)
        : grid_(grid), baseZ_(baseZ), raster_(raster), width_(grid.Width())
    {
    }

    // |height − raster height| of a cell not inserted, infinite for a cell
    // under no triangle of relief points, −1 for one inserted.
    double Error(int x, int y) const
    {
        const image_pixel& cell = raster_.GetData(x, y);
        if (cell.inserted) return -1.0;
        return Distance(grid_.GetData(x, y).z, cell.z);
    }

    // The first cell of row y in [first, end) with the largest error: that
    // error (−1 when none) and its column.
    double RowMax(int y, int first, int end, int& column) const
    {
        const ReliefPoint* heights = &grid_.GetData(0, y);
        const image_pixel* cells = &raster_.GetData(0, y);
        double best = -1.0;
        column = -1;
        for (int x = first; x < end; ++x) {
            if (cells[x].inserted) continue;
            const double e = Distance(heights[x].z, cells[x].z);
            if (e > best) {
                best = e;
                column = x;
            }
        }
        return best;
    }

    int Width() const { return width_; }

private:
    double Distance(float height, float rasterZ) const
    {
        if (std::isnan(rasterZ)) return std::numeric_limits<double>::infinity();
        return std::fabs(static_cast<double>(height) + baseZ_ - static_cast<double>(rasterZ));
    }

    const ReliefGrid& grid_;
    double baseZ_;
    const ReliefRaster& raster_;
    int width_;
};

// Every cell once per pass, in row-major order.
ReliefScanPick ScanPlain(const CellErrors& errors, int height, double tolerance)
{
    ReliefScanPick pick;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < errors.Width(); ++x) {
            const double e = errors.Error(x, y);
            if (e > tolerance && e > pick.error) {
                pick.previousX = pick.bestX;
                pick.previousY = pick.bestY;
                pick.bestX = x;
                pick.bestY = y;
                pick.error = e;
            }
        }
    }
    return pick;
}

// The largest error per block of a row and per row, each with the first
// cell that has it, refreshed only where the raster changed. A pass then
// looks at one value per row, and at the blocks and cells of the best row
// before the best cell; it finds the cells ScanPlain finds.
class ErrorIndex {
public:
    static constexpr int kBlock = 64;

    // pool: shares long refreshes among its workers; may be null.
    ErrorIndex(const CellErrors& errors, int height, rv::ThreadPool* pool)
        : errors_(errors),
          pool_(pool),
          height_(height),
          blocks_((errors.Width() + kBlock - 1) / kBlock),
          blockMax_(static_cast<std::size_t>(blocks_) * height, -1.0),
          blockColumn_(blockMax_.size(), -1),
          blockDirty_(blockMax_.size(), 1),
          rowMax_(static_cast<std::size_t>(height), -1.0),
          rowColumn_(rowMax_.size(), -1),
          rowDirty_(rowMax_.size(), 1)
    {
        for (int y = 0; y < height; ++y) {
            rowsToRefresh_.push_back(y);
            for (int b = 0; b < blocks_; ++b) blocksToRefresh_.push_back(Index(b, y));
        }
    }

    // The cells in columns [x0, x1] of rows [y0, y1] changed (clamped).
    void Changed(int x0, int x1, int y0, int y1)
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, errors_.Width() - 1);
        y1 = std::min(y1, height_ - 1);
        for (int y = y0; y <= y1; ++y) {
            for (int b = x0 / kBlock; b <= x1 / kBlock && x0 <= x1; ++b) {
                const std::size_t i = Index(b, y);
                if (!blockDirty_[i]) {
                    blockDirty_[i] = 1;
                    blocksToRefresh_.push_back(i);
                }
            }
            if (!rowDirty_[static_cast<std::size_t>(y)] && x0 <= x1) {
                rowDirty_[static_cast<std::size_t>(y)] = 1;
                rowsToRefresh_.push_back(y);
            }
        }
    }

    ReliefScanPick Scan(double tolerance)
    {
        Refresh();
        // Rows: the running maximum in row order; its last two holders.
        ReliefScanPick pick;
        int bestRow = -1;
        int previousRow = -1;
        double previousError = 0.0;
        for (int y = 0; y < height_; ++y) {
            const double e = rowMax_[static_cast<std::size_t>(y)];
            if (e > tolerance && e > pick.error) {
                previousRow = bestRow;
                previousError = pick.error;
                bestRow = y;
                pick.error = e;
            }
        }
        if (bestRow < 0) return pick;
        pick.bestY = bestRow;
        pick.bestX = rowColumn_[static_cast<std::size_t>(bestRow)];
        if (previousRow >= 0) {
            pick.previousY = previousRow;
            pick.previousX = rowColumn_[static_cast<std::size_t>(previousRow)];
        }
        // The best row before the best cell: earlier blocks, then the cells
        // of its own block. Only a larger error beats an earlier row's.
        const int bestBlock = pick.bestX / kBlock;
        double inRow = -1.0;
        int inRowColumn = -1;
        for (int b = 0; b < bestBlock; ++b) {
            const std::size_t i = Index(b, bestRow);
            if (blockMax_[i] > inRow) {
                inRow = blockMax_[i];
                inRowColumn = blockColumn_[i];
            }
        }
        int column = -1;
        const double own = errors_.RowMax(bestRow, bestBlock * kBlock, pick.bestX, column);
        if (own > inRow) {
            inRow = own;
            inRowColumn = column;
        }
        if (inRow > tolerance && inRow > previousError) {
            pick.previousX = inRowColumn;
            pick.previousY = bestRow;
        }
        return pick;
    }

private:
    std::size_t Index(int block, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(blocks_) + static_cast<std::size_t>(block);
    }

    // Each block and each row is refreshed by one call that writes only its
    // own entries: the lists are shared among the pool's workers when long.
    void Refresh()
    {
        const auto blocks = [this](int first, int end) {
            for (int k = first; k < end; ++k) RefreshBlock(blocksToRefresh_[static_cast<std::size_t>(k)]);
        };
        const auto rows = [this](int first, int end) {
            for (int k = first; k < end; ++k) RefreshRow(rowsToRefresh_[static_cast<std::size_t>(k)]);
        };
        RunOver(static_cast<int>(blocksToRefresh_.size()), blocks);
        blocksToRefresh_.clear();
        RunOver(static_cast<int>(rowsToRefresh_.size()), rows);
        rowsToRefresh_.clear();
    }

    template <class Body>
    void RunOver(int count, const Body& body)
    {
        if (pool_ && count >= kShared) pool_->ParallelFor(count, body, 0);
        else body(0, count);
    }

    void RefreshBlock(std::size_t i)
    {
        const int y = static_cast<int>(i / static_cast<std::size_t>(blocks_));
        const int b = static_cast<int>(i % static_cast<std::size_t>(blocks_));
        const int first = b * kBlock;
        blockMax_[i] = errors_.RowMax(y, first, std::min(first + kBlock, errors_.Width()), blockColumn_[i]);
        blockDirty_[i] = 0;
    }

    void RefreshRow(int y)
    {
        double best = -1.0;
        int column = -1;
        for (int b = 0; b < blocks_; ++b) {
            const std::size_t i = Index(b, y);
            if (blockMax_[i] > best) {
                best = blockMax_[i];
                column = blockColumn_[i];
            }
        }
        rowMax_[static_cast<std::size_t>(y)] = best;
        rowColumn_[static_cast<std::size_t>(y)] = column;
        rowDirty_[static_cast<std::size_t>(y)] = 0;
    }

    // Lists shorter than this are refreshed on the calling thread.
    static constexpr int kShared = 2048;

    const CellErrors& errors_;
    rv::ThreadPool* pool_;
    int height_;
    int blocks_;  // per row
    std::vector<double> blockMax_;
    std::vector<int> blockColumn_;
    std::vector<char> blockDirty_;
    std::vector<double> rowMax_;
    std::vector<int> rowColumn_;
    std::vector<char> rowDirty_;
    std::vector<std::size_t> blocksToRefresh_;
    std::vector<int> rowsToRefresh_;
};

// The triangles of one insertion are written by bands of rows on the pool
// when their boxes hold this many cells: only then does the writing well
// outweigh handing the bands to the workers and each band's pass over every
// triangle (at 65,536 cells the many insertions of middle size made six
// threads slower than one).
constexpr double kSharedRaster = 1048576.0;
constexpr int kRasterBandRows = 8;

}  // namespace

ReliefReduction ReduceRelief(const rvReliefModel& relief, double tolerance, const ReliefReductionOptions& options)
{
    const std::shared_ptr<ReliefGrid> grid = relief.GetGrid();
    if (!grid) throw rv::Exception("Invalid Map Data");
    const int W = grid->Width();
    const int H = grid->Height();
    const Point base = relief.GetBasePoint();
    const double dx = relief.GetDX();
    const double dy = relief.GetDY();
    const auto pointAt = [&](int ix, int iy) {
        return Point(base.x + dx * ix, base.y + dy * iy, base.z + grid->GetData(ix, iy).z);
    };
    const BoundingBox box = relief.GetBoundsInFrame(RigidTransform(), false);
    const Point min = box.Min();
    const Point max = box.Max();
    const Point size = max - min;

    // An equilateral starting triangle whose base lies 1 below the box and
    // which holds the box grown by 1 on every side.
    ReliefReduction result;
    const double tan60 = std::sqrt(3.0);
    const double cx = min.x + size.x / 2;
    const double y0 = min.y - 1;
    const double half = (size.y + 2) / tan60 + (size.x + 2) / 2;
    result.subdivision = std::make_unique<QuadEdgeSubdivision>(Point(cx - half, y0, 0), Point(cx + half, y0, 0),
                                                               Point(cx, y0 + half * tan60, 0));
    QuadEdgeSubdivision& subdivision = *result.subdivision;

    ReliefRaster raster(W, H, image_pixel{});
    const CellErrors errors(*grid, base.z, raster);
    std::unique_ptr<rv::ThreadPool> pool;
    if (options.scan == ReliefScan::Indexed && options.workers != 1)
        pool = options.workers > 1 ? std::make_unique<rv::ThreadPool>(options.workers) : std::make_unique<rv::ThreadPool>();
    std::unique_ptr<ErrorIndex> index;
    if (options.scan == ReliefScan::Indexed) index = std::make_unique<ErrorIndex>(errors, H, pool.get());
    const auto markInserted = [&](int ix, int iy) {
        raster.GetData(ix, iy).inserted = true;
        if (index) index->Changed(ix, ix, iy, iy);
    };

    std::vector<TrianglePoints> created;

    // The triangles of one insertion cover the changed part of the
    // triangulation once each. Those reaching a corner of the starting
    // triangle mark the cells under them unknown first; those between relief
    // points then write their heights, also over the sides they share.
    const double slackX = dx / 2;
    const double slackY = dy / 2;
    const auto isReliefPoint = [&](const Point& p) {
        return p.x >= min.x - slackX && p.x <= max.x + slackX && p.y >= min.y - slackY && p.y <= max.y + slackY;
    };
    // Into cell units, onto the nearest cell centre.
    const auto toCell = [&](const Point& p, float z) {
        return Point(std::floor((p.x - min.x) / dx + 0.5) + 0.5, std::floor((p.y - min.y) / dy + 0.5) + 0.5, z);
    };
    const float unknown = std::numeric_limits<float>::quiet_NaN();
    // The triangles in cell units, in the order they are written.
    std::vector<std::array<Point, 3>> toWrite;
    // The columns written in each row, for the scan's index.
    std::vector<int> rowFirst(static_cast<std::size_t>(H), std::numeric_limits<int>::max());
    std::vector<int> rowLast(static_cast<std::size_t>(H), -1);
    std::vector<RasterExtent> extents;  // per band of rows
    const auto rasterCreated = [&] {
        toWrite.clear();
        // The cells of the triangles' boxes within the raster, and their rows.
        double cells = 0.0;
        int lowRow = H, highRow = -1;
        for (const bool ofRelief : {false, true}) {
            for (const TrianglePoints& t : created) {
                if ((isReliefPoint(t.p1) && isReliefPoint(t.p2) && isReliefPoint(t.p3)) != ofRelief) continue;
                const auto z = [&](const Point& p) { return ofRelief ? static_cast<float>(p.z) : unknown; };
                const std::array<Point, 3>& c = toWrite.emplace_back(
                    std::array<Point, 3>{toCell(t.p1, z(t.p1)), toCell(t.p2, z(t.p2)), toCell(t.p3, z(t.p3))});
                const auto within = [](double v, int n) { return std::clamp(v, 0.0, static_cast<double>(n)); };
                const double left = within(std::min({c[0].x, c[1].x, c[2].x}), W);
                const double right = within(std::max({c[0].x, c[1].x, c[2].x}), W);
                const double low = within(std::min({c[0].y, c[1].y, c[2].y}), H);
                const double high = within(std::max({c[0].y, c[1].y, c[2].y}), H);
                cells += (right - left) * (high - low);
                lowRow = std::min(lowRow, static_cast<int>(low));
                highRow = std::max(highRow, std::min(H - 1, static_cast<int>(high)));
            }
        }
        created.clear();
        if (lowRow > highRow) return;
        // Bands of rows for the pool when the boxes hold many cells; each
        // band takes every triangle in order, so that its cells see the
        // writes of the whole triangles in the same order on one thread.
        const int rows = highRow - lowRow + 1;
        int bandRows = rows;
        if (pool && cells >= kSharedRaster)
            bandRows = std::max(kRasterBandRows, (rows + 4 * pool->WorkerCount() - 1) / (4 * pool->WorkerCount()));
        const int bands = (rows + bandRows - 1) / bandRows;
        extents.assign(static_cast<std::size_t>(bands), RasterExtent{});
        const auto writeBands = [&](int first, int end) {
            for (int band = first; band < end; ++band) {
                const int firstRow = lowRow + band * bandRows;
                RasterExtent& extent = extents[static_cast<std::size_t>(band)];
                extent.rowFirst = index ? rowFirst.data() : nullptr;
                extent.rowLast = index ? rowLast.data() : nullptr;
                for (const std::array<Point, 3>& c : toWrite)
                    RasterTriangle(c[0], c[1], c[2], raster, &image_pixel::z, &extent, firstRow, firstRow + bandRows);
            }
        };
        if (bands > 1) pool->ParallelFor(bands, writeBands, 1);
        else writeBands(0, 1);
        if (!index) return;
        // Only the columns written in each row count as changed.
        for (const RasterExtent& extent : extents) {
            if (extent.IsEmpty()) continue;
            for (int y = extent.firstY; y <= extent.lastY; ++y) {
                const std::size_t k = static_cast<std::size_t>(y);
                if (rowFirst[k] > rowLast[k]) continue;
                index->Changed(rowFirst[k], rowLast[k], y, y);
                rowFirst[k] = std::numeric_limits<int>::max();
                rowLast[k] = -1;
            }
        }
    };

    const int corners[4][2] = {{0, 0}, {0, H - 1}, {W - 1, 0}, {W - 1, H - 1}};
    for (const auto& corner : corners) {
        Point p = pointAt(corner[0], corner[1]);
        subdivision.InsertSite(p, &created);
        markInserted(corner[0], corner[1]);
        rasterCreated();
    }

    const std::int64_t limit = std::int64_t{W} * H / 4;
    int passes = 0;
    bool carryOn = true;
    bool stopRequested = false;
    for (;;) {
        if (stopRequested) {
            result.stopped = true;
            break;
        }
        if (passes % 100 == 0 && options.preview && !options.preview(subdivision, passes)) stopRequested = true;
        rasterCreated();
        if (!carryOn || passes > limit) break;
        carryOn = false;
        ++passes;

        const ReliefScanPick pick = index ? index->Scan(tolerance) : ScanPlain(errors, H, tolerance);
        result.bestError = pick.error;
        if (options.picks) options.picks->push_back(pick);
        if (pick.bestX < 0) continue;
        Point p = pointAt(pick.bestX, pick.bestY);
        if (!subdivision.InsertSite(p, &created) && pick.previousX >= 0) {
            Point q = pointAt(pick.previousX, pick.previousY);
            if (subdivision.InsertSite(q, &created)) markInserted(pick.previousX, pick.previousY);
        }
        markInserted(pick.bestX, pick.bestY);
        carryOn = true;
    }
    result.passes = passes;

    // The four sides of the relief's rectangle.
    const Point sides[4][2] = {{Point(min.x, max.y, 0), Point(max.x, max.y, 0)},
                               {Point(max.x, max.y, 0), Point(max.x, min.y, 0)},
                               {Point(max.x, min.y, 0), Point(min.x, min.y, 0)},
                               {Point(min.x, min.y, 0), Point(min.x, max.y, 0)}};
    for (const auto& side : sides) subdivision.InsertEdge(side[0], side[1], nullptr);
    return result;
}
