// The cutter-location geometry: sizing, adding objects, listing them in the
// cells of the grid, the vertical-surface copies and the reset.
#include "camlib/cl_geometry.h"

#include "camlib/drop_cutter.h"
#include "camlib/toolpath_tuning.h"
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/platform/large_pages.h"
#include "rv/point2d.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

namespace rv {

namespace {

constexpr float kNoTop = -std::numeric_limits<float>::infinity();
// sin(3 degrees): a triangle whose normal's |z| is at most this is recorded
// as a near-vertical face.
const double kSinNearVertical = std::sin(0.05235987755982988);

bool IsNearVertical(const cl_triangle& t)
{
    return std::fabs(t.GetNormal().z) <= kSinNearVertical;
}

// A normal that is not finite carries no direction: stored as (0, 0, 0).
Point CleanNormal(const Point& n)
{
    return IsFinite(n) ? n : Point(0.0, 0.0, 0.0);
}

// The vertex AddPoint stores; none at a position that is not finite.
std::optional<cl_obj_point> MakeVertex(const Point& position, const Point& normal, bool hidden, bool verticalSurface)
{
    if (!IsFinite(position)) return std::nullopt;
    std::optional<cl_obj_point> vertex(std::in_place, position, CleanNormal(normal));
    vertex->SetHidden(hidden);
    vertex->SetVerticalSurface(verticalSurface);
    return vertex;
}

BoundingBox BoxOf(const Pointf& a, const Pointf& b)
{
    return BoundingBox(Point(a), Point(b));
}

BoundingBox BoxOf(const cl_triangle& t)
{
    BoundingBox box(Point(t.Corner(0)), Point(t.Corner(1)));
    box.Extend(Point(t.Corner(2)));
    return box;
}

// An index into one of the object lists; the lists never outgrow 32 bits.
std::uint32_t NextIndex(std::size_t size)
{
    if (size >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    return static_cast<std::uint32_t>(size);
}

// Objects made at once, between two checks for a cancel.
constexpr std::size_t kMadeAtOnce = std::size_t{1} << 18;
// Objects one task of the making takes.
constexpr std::size_t kMadePiece = std::size_t{1} << 10;
// Pieces never straddle two blocks.
static_assert(kMadeAtOnce % kMadePiece == 0);
// Objects one task of the listing takes: a few dozen tasks for a part of
// 100,000 triangles.
constexpr std::size_t kListedAtOnce = std::size_t{1} << 12;

// Room for `more` objects at once, rather than copying the list as it
// grows; without the memory the objects are still added one by one.
template <class T>
void Reserve(platform::LargePageVector<T>& objects, std::size_t more)
{
    try {
        objects.reserve(objects.size() + more);
    } catch (const std::exception&) {
    }
}

// Appends, in order, the objects made from items [first, first + n):
// stored(make(k)) points to item k's object, or is null for an item that
// gives none; noted(k, made) sees every item, from several threads at once.
// The list grows once by n places and each piece of items, on the
// calculation's pool, makes its objects straight into the places its items
// have, a place left over holding a copy of filler; only when some item gave
// no object do the objects then close up. Throws std::bad_alloc when the list
// would outgrow 32-bit indices or cannot grow, the list then unchanged; once
// grown, every object is made.
template <class T, class Make, class Stored, class Noted>
void AppendMade(platform::LargePageVector<T>& objects, std::size_t first, std::size_t n, Make&& make,
                Stored&& stored, Noted&& noted, const T& filler)
{
    const std::size_t pieces = (n + kMadePiece - 1) / kMadePiece;
    std::vector<std::size_t> kept(pieces, 0);
    const std::size_t start = objects.size();
    NextIndex(start + n - 1);
    platform::AppendForConstruction(objects, n);
    ParallelForEveryPiece(n, kMadePiece, [&](std::size_t c, std::size_t from, std::size_t to) {
        std::size_t next = start + from;
        for (std::size_t k = from; k < to; ++k) {
            const auto made = make(first + k);
            noted(first + k, made);
            if (const T* object = stored(made)) std::construct_at(&objects[next++], *object);
        }
        kept[c] = next - (start + from);
        for (; next < start + to; ++next) std::construct_at(&objects[next], filler);
    });
    // Where an item gave no object, the objects close up, in order, on this
    // thread: each moves down only.
    std::size_t to = start;
    for (std::size_t c = 0; c < pieces; ++c) {
        const std::size_t from = start + c * kMadePiece;
        if (to != from) std::copy(objects.begin() + static_cast<std::ptrdiff_t>(from),
                                  objects.begin() + static_cast<std::ptrdiff_t>(from + kept[c]),
                                  objects.begin() + static_cast<std::ptrdiff_t>(to));
        to += kept[c];
    }
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(to), objects.end());
}

// The x reach [low, high] within the band y0 <= y <= y1 of a segment
// (sides 1: corners 0 and 1) or a triangle (sides 3); false when it does
// not enter the band. A triangle's part within the band is bounded by its
// sides' parts and the band's lines between them, so the sides give its
// reach.
bool ReachInBand(const Point2d (&corners)[3], int sides, double y0, double y1, double& low, double& high)
{
    bool any = false;
    const auto take = [&](double x) {
        low = any ? std::min(low, x) : x;
        high = any ? std::max(high, x) : x;
        any = true;
    };
    for (int k = 0; k < sides; ++k) {
        const Point2d& a = corners[k];
        const Point2d& b = corners[(k + 1) % (sides == 1 ? 2 : 3)];
        if (std::max(a.y, b.y) < y0 || std::min(a.y, b.y) > y1) continue;
        if (a.y >= y0 && a.y <= y1) take(a.x);
        if (b.y >= y0 && b.y <= y1) take(b.x);
        // Where the side crosses the band's lines.
        for (const double y : {y0, y1})
            if ((a.y - y) * (b.y - y) < 0.0) take(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    return any;
}

// Removes every object carrying the vertical-surface mark, keeping the order
// of the others.
template <class T>
void RemoveMarked(platform::LargePageVector<T>& objects)
{
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const T& o) { return o.IsVerticalSurface(); }),
                  objects.end());
}

}  // namespace

cl_geometry::cl_geometry(const BoundingBox& box, int nx, int ny, double directionTolerance, bool meshFlag)
    : directionTolerance_(directionTolerance), gridTop_(kNoTop), meshFlag_(meshFlag)
{
    // Only the XY extent matters; an axis without extent counts as 0.
    const Point min(box.validX ? box.min.x : 0.0, box.validY ? box.min.y : 0.0, 0.0);
    const Point max(box.validX ? box.max.x : 0.0, box.validY ? box.max.y : 0.0, 0.0);
    if (!IsFinite(min) || !IsFinite(max)) throw rv::Exception("cl_geometry: the bounding box is not finite");
    nx = std::max(nx, 1);
    ny = std::max(ny, 1);
    sizeX_ = max.x - min.x;
    sizeY_ = max.y - min.y;
    MakeCells(nx, ny);
    originX_ = min.x;
    originY_ = min.y;
    givenNx_ = nx;
    givenNy_ = ny;
}

void cl_geometry::MakeCells(int nx, int ny)
{
    grid_.InitOnPool(nx + 1, ny + 1, bucket_t{});
    cell_state empty;
    std::fill(std::begin(empty.top), std::end(empty.top), kNoTop);
    cells_.clear();
    AppendCopiesOnPool(cells_, static_cast<std::size_t>(nx + 1) * static_cast<std::size_t>(ny + 1), empty);
    blocksX_ = (nx + 1 + kBlock - 1) / kBlock;
    const int blocksY = (ny + 1 + kBlock - 1) / kBlock;
    blocks_.assign(static_cast<std::size_t>(blocksX_) * static_cast<std::size_t>(blocksY),
                   block_state{{kNoTop, kNoTop, kNoTop}});
    cellWidth_ = sizeX_ / nx;
    cellHeight_ = sizeY_ / ny;
}

void cl_geometry::FitCellsToObjects()
{
    // Cells met, in cells of the grid as made, by an object whose box is W
    // by H cells: an edge at most 1 + W + H; a triangle of area A cells at
    // most 4 + 2 (W + H) + A (the cells met are the lattice points of the
    // triangle widened by a cell, whose area is A + W + H + 1 and whose
    // perimeter, at most 2 (W + H) + 4, adds at most half of itself). Its
    // true area, not its box's: a long sliver meets few cells on either side
    // of its line. Cells s times as wide make that count + reach / s +
    // area / s², summed over the objects.
    const double cw = sizeX_ / givenNx_, ch = sizeY_ / givenNy_;
    const auto across = [](double d, double cell) { return cell > 0.0 ? std::fabs(d) / cell : 0.0; };
    struct sums {
        double reach = 0.0, area = 0.0;
    };
    const std::size_t pieces = (lines_.size() + kListedAtOnce - 1) / kListedAtOnce +
                               (triangles_.size() + kListedAtOnce - 1) / kListedAtOnce;
    std::vector<sums> partial(pieces);
    const std::size_t linePieces = (lines_.size() + kListedAtOnce - 1) / kListedAtOnce;
    ParallelForPieces(pieces, 1, [&](std::size_t c, std::size_t, std::size_t) {
        sums& sum = partial[c];
        if (c < linePieces) {
            const std::size_t end = std::min(lines_.size(), (c + 1) * kListedAtOnce);
            for (std::size_t k = c * kListedAtOnce; k < end; ++k) {
                const cl_line& e = lines_[k];
                sum.reach += across(e.P2().x - e.P1().x, cw) + across(e.P2().y - e.P1().y, ch);
            }
            return;
        }
        const std::size_t from = (c - linePieces) * kListedAtOnce;
        const std::size_t end = std::min(triangles_.size(), from + kListedAtOnce);
        for (std::size_t k = from; k < end; ++k) {
            const cl_triangle& t = triangles_[k];
            const BoundingBox box = BoxOf(t);
            sum.reach += 2.0 * (across(box.max.x - box.min.x, cw) + across(box.max.y - box.min.y, ch));
            const double ux = static_cast<double>(t.Corner(1).x) - t.Corner(0).x;
            const double uy = static_cast<double>(t.Corner(1).y) - t.Corner(0).y;
            const double vx = static_cast<double>(t.Corner(2).x) - t.Corner(0).x;
            const double vy = static_cast<double>(t.Corner(2).y) - t.Corner(0).y;
            sum.area += cw > 0.0 && ch > 0.0 ? 0.5 * std::fabs(ux * vy - uy * vx) / (cw * ch) : 0.0;
        }
    });
    sums total;
    for (const sums& sum : partial) {
        total.reach += sum.reach;
        total.area += sum.area;
    }
    const double objects = static_cast<double>(points_.size() + lines_.size() + triangles_.size());
    const double cells = static_cast<double>(givenNx_ + 1) * static_cast<double>(givenNy_ + 1);
    const double budget = kEntriesPerObject * objects + kEntriesPerCell * cells - objects -
                          3.0 * static_cast<double>(triangles_.size());
    // The narrowest cells, as made or wider, whose entries keep within the
    // budget: u = 1 / s solves area u² + reach u = budget.
    double scale = 1.0;
    if (total.reach + total.area > budget) {
        const double u = total.area > 0.0
                             ? (-total.reach + std::sqrt(total.reach * total.reach + 4.0 * total.area * budget)) /
                                   (2.0 * total.area)
                             : budget / total.reach;
        scale = u > 0.0 ? std::max(1.0, 1.0 / u) : std::numeric_limits<double>::infinity();
    }
    const int nx = std::max(1, static_cast<int>(std::min<double>(givenNx_, std::floor(givenNx_ / scale))));
    const int ny = std::max(1, static_cast<int>(std::min<double>(givenNy_, std::floor(givenNy_ / scale))));
    if (nx + 1 != grid_.Width() || ny + 1 != grid_.Height()) MakeCells(nx, ny);
}

cl_geometry::~cl_geometry() = default;

cl_geometry::list_block::list_block(std::size_t count)
    : data_(std::make_unique_for_overwrite<std::uint32_t[]>(count)), size_(count)
{
}

std::uint32_t* cl_geometry::list_block::Take(std::size_t n)
{
    if (n > size_ - used_) return nullptr;
    std::uint32_t* part = data_.get() + used_;
    used_ += n;
    return part;
}

std::uint32_t* cl_geometry::list_allocator::allocate(std::size_t n)
{
    if (block != nullptr) {
        if (std::uint32_t* part = block->Take(n)) return part;
    }
    return std::allocator<std::uint32_t>().allocate(n);
}

void cl_geometry::list_allocator::deallocate(std::uint32_t* p, std::size_t n) noexcept
{
    if (block != nullptr && block->Holds(p)) return;
    std::allocator<std::uint32_t>().deallocate(p, n);
}

int cl_geometry::CellX(double x) const
{
    const double u = (x - originX_) / cellWidth_ + 0.5;
    const int last = grid_.Width() - 1;
    // NaN (x at the origin of a cell of width 0) and everything left of the
    // first cell go to the first cell.
    if (!(u >= 1.0)) return 0;
    if (u >= static_cast<double>(last)) return last;
    return static_cast<int>(u);
}

int cl_geometry::CellY(double y) const
{
    const double u = (y - originY_) / cellHeight_ + 0.5;
    const int last = grid_.Height() - 1;
    if (!(u >= 1.0)) return 0;
    if (u >= static_cast<double>(last)) return last;
    return static_cast<int>(u);
}

void cl_geometry::CellRect(int i, int j, Point2d& min, Point2d& max) const
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Neighbours share one computed border, so the cells tile the plane.
    min.x = i == 0 ? -inf : originX_ + (i - 0.5) * cellWidth_;
    max.x = i == grid_.Width() - 1 ? inf : originX_ + (i + 0.5) * cellWidth_;
    min.y = j == 0 ? -inf : originY_ + (j - 0.5) * cellHeight_;
    max.y = j == grid_.Height() - 1 ? inf : originY_ + (j + 0.5) * cellHeight_;
}

void cl_geometry::ObjectRect(int i, int j, const BoundingBox& box, Point2d& min, Point2d& max) const
{
    CellRect(i, j, min, max);
    // The open sides of a border cell reach just past the object: the same
    // overlap as without end, in finite numbers.
    if (!std::isfinite(min.x)) min.x = box.min.x - 1.0;
    if (!std::isfinite(max.x)) max.x = box.max.x + 1.0;
    if (!std::isfinite(min.y)) min.y = box.min.y - 1.0;
    if (!std::isfinite(max.y)) max.y = box.max.y + 1.0;
}

void cl_geometry::CellRange(double x0, double y0, double x1, double y1, int& i0, int& j0, int& i1, int& j1) const
{
    // A hair wider than the box, so that rounding at a cell border never
    // leaves out the cell that holds an end of the object.
    const double ex = 1e-9 * std::fabs(cellWidth_), ey = 1e-9 * std::fabs(cellHeight_);
    i0 = CellX(x0 - ex);
    i1 = CellX(x1 + ex);
    j0 = CellY(y0 - ey);
    j1 = CellY(y1 + ey);
}

cl_geometry::cell_list& cl_geometry::ListOf(bucket_t& bucket, ListKind kind)
{
    return kind == kPoints ? bucket.points : (kind == kLines ? bucket.lines : bucket.triangles);
}

void cl_geometry::ListInCell(int i, int j, ListKind kind, std::uint32_t index, float top)
{
    ListOf(grid_.GetData(i, j), kind).push_back(index);
    cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * grid_.Width()];
    state.top[kind] = std::max(state.top[kind], top);
    state.sorted = false;
}

void cl_geometry::List(int i, int j, ListKind kind, std::uint32_t index, float top)
{
    ListInCell(i, j, kind, index, top);
    block_state& block = blocks_[static_cast<std::size_t>(i / kBlock) + static_cast<std::size_t>(j / kBlock) * blocksX_];
    block.top[kind] = std::max(block.top[kind], top);
}

BoundingBox cl_geometry::BoxOfObject(ListKind kind, std::uint32_t index) const
{
    if (kind == kPoints) {
        const Point p(points_[index].Position());
        return BoundingBox(p, p);
    }
    if (kind == kLines) return BoxOf(lines_[index].P1(), lines_[index].P2());
    return BoxOf(triangles_[index]);
}

float cl_geometry::TopOf(ListKind kind, std::uint32_t index) const
{
    if (kind == kPoints) return points_[index].GetMaxZ();
    if (kind == kLines) return lines_[index].GetMaxZ();
    return triangles_[index].GetMaxZ();
}

template <class Emit>
void cl_geometry::ForEachCellMet(ListKind kind, std::uint32_t index, int rowLow, int rowHigh, Emit&& emit) const
{
    const BoundingBox box = BoxOfObject(kind, index);
    if (kind == kPoints) {
        // The one cell the vertex lies in; the border cells take what lies
        // outside the grid.
        const int j = CellY(box.min.y);
        if (j >= rowLow && j <= rowHigh) emit(CellX(box.min.x), j);
        return;
    }
    int i0, j0, i1, j1;
    CellRange(box.min.x, box.min.y, box.max.x, box.max.y, i0, j0, i1, j1);
    Point2d corners[3];
    const int sides = kind == kLines ? 1 : 3;
    if (kind == kLines) {
        corners[0] = Point2d(lines_[index].P1().x, lines_[index].P1().y);
        corners[1] = Point2d(lines_[index].P2().x, lines_[index].P2().y);
    } else {
        for (int k = 0; k < 3; ++k)
            corners[k] = Point2d(triangles_[index].Corner(k).x, triangles_[index].Corner(k).y);
    }
    // How far the reach is widened (mm): the crossings' rounding is far
    // under it.
    const double margin = BorderMargin();
    for (int j = std::max(j0, rowLow); j <= std::min(j1, rowHigh); ++j) {
        Point2d min, max;
        ObjectRect(i0, j, box, min, max);
        // Only the columns the object reaches within the row's band: a long
        // thin object crosses a few cells of a row, not its box's width.
        double low = 0.0, high = 0.0;
        if (!ReachInBand(corners, sides, min.y - margin, max.y + margin, low, high)) continue;
        for (int i = std::max(i0, CellX(low - margin)); i <= std::min(i1, CellX(high + margin)); ++i) {
            ObjectRect(i, j, box, min, max);
            const bool meets =
                kind == kLines ? lines_[index].OverlapsRectXY(min, max) : triangles_[index].OverlapsRectXY(min, max);
            if (meets) emit(i, j);
        }
    }
}

namespace {

// The part of a map's row or column that holds v: `parts` parts of `size`
// from `origin`, clamped into the map.
int MapPart(double v, double origin, double size, int parts)
{
    const double u = size > 0.0 ? (v - origin) / size : 0.0;
    if (!(u >= 1.0)) return 0;
    if (u >= parts - 1) return parts - 1;
    return static_cast<int>(u);
}

// The bits of a map's row for the parts that [low, high] meets.
std::uint16_t PartsMet(double low, double high, double origin, double size, int parts)
{
    const int first = MapPart(low, origin, size, parts), last = MapPart(high, origin, size, parts);
    return static_cast<std::uint16_t>(((2u << last) - 1u) & ~((1u << first) - 1u));
}

}  // namespace

double cl_geometry::BorderMargin() const
{
    return 1e-6 * (std::fabs(cellWidth_) + std::fabs(cellHeight_)) + 1e-9;
}

bool cl_geometry::MapRect(int i, int j, Point2d& min, Point2d& max) const
{
    if (!bounds_.validX || !bounds_.validY) return false;
    CellRect(i, j, min, max);
    min.x = std::max(min.x, bounds_.min.x);
    min.y = std::max(min.y, bounds_.min.y);
    max.x = std::min(max.x, bounds_.max.x);
    max.y = std::min(max.y, bounds_.max.y);
    return min.x <= max.x && min.y <= max.y;
}

void cl_geometry::MapLevelFacets()
{
    const int width = grid_.Width(), height = grid_.Height();
    const double margin = BorderMargin();
    // Each row's maps, numbered within the row on the pool; then all of
    // them in row order.
    std::vector<std::vector<level_map>> rowMaps(static_cast<std::size_t>(height));
    ParallelFor(height, [&](int begin, int end) {
        for (int j = begin; j < end; ++j) {
            for (int i = 0; i < width; ++i) {
                cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * width];
                state.levelMap = state.sorted && state.count[kTriangles] == 0 ? kNoLevelFacets : kUnmapped;
                // A short list is not worth a map.
                if (!state.sorted || state.count[kTriangles] < kMapFrom) continue;
                level_map map{};
                Point2d min, max;
                const bool placed = MapRect(i, j, min, max);
                const double partX = (max.x - min.x) / kMapParts, partY = (max.y - min.y) / kMapParts;
                std::uint32_t level = 0;
                const std::uint32_t* first = packed_.data() + state.start + state.count[kPoints] + state.count[kLines];
                for (const std::uint32_t* it = first; it != first + state.count[kTriangles]; ++it) {
                    const cl_triangle& t = triangles_[*it];
                    if (!drop_cutter::IsExactlyLevel(t)) continue;
                    ++level;
                    if (!placed) continue;
                    Point2d corners[3];
                    for (int k = 0; k < 3; ++k) corners[k] = Point2d(t.Corner(k).x, t.Corner(k).y);
                    const BoundingBox box = BoxOf(t);
                    // A row whose parts under the triangle's box are all
                    // marked already gains nothing from it.
                    const std::uint16_t underBox =
                        PartsMet(box.min.x - margin, box.max.x + margin, min.x, partX, kMapParts);
                    const int rowHigh = MapPart(box.max.y + margin, min.y, partY, kMapParts);
                    for (int row = MapPart(box.min.y - margin, min.y, partY, kMapParts); row <= rowHigh; ++row) {
                        if ((map.rows[row] & underBox) == underBox) continue;
                        const double y0 = min.y + row * partY - margin, y1 = min.y + (row + 1) * partY + margin;
                        double low = 0.0, high = 0.0;
                        if (!ReachInBand(corners, 3, y0, y1, low, high)) continue;
                        map.rows[row] |= PartsMet(low - margin, high + margin, min.x, partX, kMapParts);
                    }
                }
                if (level == 0) state.levelMap = kNoLevelFacets;
                if (level < kMapFrom) continue;
                if (!placed) std::fill(std::begin(map.rows), std::end(map.rows), std::uint16_t{0xFFFF});
                std::vector<level_map>& maps = rowMaps[static_cast<std::size_t>(j)];
                state.levelMap = static_cast<std::uint32_t>(maps.size());
                maps.push_back(map);
            }
        }
    }, -1);
    std::vector<std::uint32_t> rowStart(static_cast<std::size_t>(height));
    std::size_t total = 0;
    for (int j = 0; j < height; ++j) {
        rowStart[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(total);
        total += rowMaps[static_cast<std::size_t>(j)].size();
    }
    levelMaps_.clear();
    levelMaps_.reserve(total);
    for (const std::vector<level_map>& maps : rowMaps) levelMaps_.insert(levelMaps_.end(), maps.begin(), maps.end());
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * width];
            if (state.levelMap < kUnmapped) state.levelMap += rowStart[static_cast<std::size_t>(j)];
        }
    }
}

bool cl_geometry::LevelFacetNear(int i, int j, double x, double y, double reach) const
{
    const cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * grid_.Width()];
    if (!state.sorted || state.levelMap == kUnmapped) return true;
    if (state.levelMap == kNoLevelFacets) return false;
    Point2d min, max;
    if (!MapRect(i, j, min, max)) return true;
    const double margin = BorderMargin();
    // Every listed triangle's part in the cell lies within the rectangle.
    if (x + reach < min.x - margin || x - reach > max.x + margin || y + reach < min.y - margin ||
        y - reach > max.y + margin) {
        return false;
    }
    const double partX = (max.x - min.x) / kMapParts, partY = (max.y - min.y) / kMapParts;
    const std::uint16_t columns = PartsMet(x - reach - margin, x + reach + margin, min.x, partX, kMapParts);
    const level_map& map = levelMaps_[state.levelMap];
    const int rowHigh = MapPart(y + reach + margin, min.y, partY, kMapParts);
    for (int row = MapPart(y - reach - margin, min.y, partY, kMapParts); row <= rowHigh; ++row) {
        if (map.rows[row] & columns) return true;
    }
    return false;
}

void cl_geometry::Bucket(ListKind kind, std::uint32_t index)
{
    const float top = TopOf(kind, index);
    cellsEmpty_ = false;
    ForEachCellMet(kind, index, 0, grid_.Height() - 1, [&](int i, int j) { List(i, j, kind, index, top); });
    gridTop_ = std::max(gridTop_, top);
    if (kind != kPoints) bounds_.Union(BoxOfObject(kind, index));
}

void cl_geometry::ListAll(ListKind kind, std::size_t count, const std::shared_ptr<progress>& node)
{
    node->Reset(static_cast<int>(std::min<std::size_t>(count, INT_MAX)));
    if (count == 0) {
        node->SetDone();
        return;
    }
    cellsEmpty_ = false;
    // The grid's rows in bands, about four bands per worker; each band lists,
    // in index order, the objects that reach its rows, so every cell's list
    // comes out in index order whatever the threads. The blocks' tops follow
    // from the cells' at the end.
    const int rows = grid_.Height();
    const int workers = std::max(1, CurrentThreadPool().WorkerCount());
    const int bandRows = std::max(1, rows / (4 * workers));
    const int bands = (rows + bandRows - 1) / bandRows;
    // The objects in pieces: for each piece, in parallel, the bands each of
    // its objects reaches, how many of them every band gets, and the union of
    // their boxes.
    const std::size_t pieces = (count + kListedAtOnce - 1) / kListedAtOnce;
    const auto bandCount = static_cast<std::size_t>(bands);
    platform::LargePageVector<std::pair<int, int>> reach(count);
    // perBand[piece * bands + band]: first a count, then where the piece's
    // objects start in the band's run of filed.
    std::vector<std::size_t> perBand(pieces * bandCount, 0);
    std::mutex boundsLock;
    progress* steps = node.get();
    ParallelForPieces(count, kListedAtOnce, [&](std::size_t c, std::size_t first, std::size_t last) {
        std::size_t* counts = perBand.data() + c * bandCount;
        BoundingBox all;
        for (std::size_t k = first; k < last; ++k) {
            const BoundingBox box = BoxOfObject(kind, static_cast<std::uint32_t>(k));
            int i0, j0, i1, j1;
            CellRange(box.min.x, box.min.y, box.max.x, box.max.y, i0, j0, i1, j1);
            if (kind == kPoints) j0 = j1 = CellY(box.min.y);
            reach[k] = {j0 / bandRows, j1 / bandRows};
            for (int b = reach[k].first; b <= reach[k].second; ++b) ++counts[b];
            if (kind != kPoints) all.Union(box);
        }
        const std::lock_guard<std::mutex> hold(boundsLock);
        bounds_.Union(all);
        steps->Step(static_cast<int>(last - first));
    });
    // Each band's objects in index order (a counting sort): band by band, and
    // within a band piece by piece, each piece filing its own objects.
    std::vector<std::size_t> first(bandCount + 1, 0);
    std::size_t filedCount = 0;
    for (std::size_t b = 0; b < bandCount; ++b) {
        first[b] = filedCount;
        for (std::size_t c = 0; c < pieces; ++c) {
            const std::size_t n = perBand[c * bandCount + b];
            perBand[c * bandCount + b] = filedCount;
            filedCount += n;
        }
    }
    first[bandCount] = filedCount;
    platform::LargePageVector<std::uint32_t> filed(filedCount);
    ParallelForPieces(count, kListedAtOnce, [&](std::size_t c, std::size_t from, std::size_t to) {
        std::size_t* next = perBand.data() + c * bandCount;
        for (std::size_t k = from; k < to; ++k) {
            for (int b = reach[k].first; b <= reach[k].second; ++b) filed[next[b]++] = static_cast<std::uint32_t>(k);
        }
    });
    reach = {};
    // A band first notes the cells each of its objects meets, in index
    // order, then sizes every cell's list once and fills it: no list grows
    // object by object through a string of copies.
    struct met {
        std::uint32_t cell;  // i + (j - the band's first row) * width
        std::uint32_t index;
    };
    const int width = grid_.Width();
    // Cells a vertex, an edge and a triangle meet on a fine part, rounded up.
    const std::size_t cellsPerObject = kind == kPoints ? 1 : (kind == kLines ? 2 : 3);
    // Each band's lists are carved from a block of its own, sized to the
    // cells met.
    const std::size_t blockAt = listBlocks_.size();
    listBlocks_.resize(blockAt + bandCount);
    ParallelFor(bands, [&](int begin, int end) {
        std::vector<met> hits;
        std::vector<std::uint32_t> counts;
        for (int b = begin; b < end; ++b) {
            const int rowLow = b * bandRows, rowHigh = std::min(rows, rowLow + bandRows) - 1;
            const std::size_t k0 = first[static_cast<std::size_t>(b)], k1 = first[static_cast<std::size_t>(b) + 1];
            hits.clear();
            platform::ReserveLargePages(hits, (k1 - k0) * cellsPerObject);
            for (std::size_t k = k0; k < k1; ++k) {
                const std::uint32_t index = filed[k];
                ForEachCellMet(kind, index, rowLow, rowHigh, [&](int i, int j) {
                    hits.push_back(met{static_cast<std::uint32_t>(i + (j - rowLow) * width), index});
                });
            }
            counts.assign(static_cast<std::size_t>(rowHigh - rowLow + 1) * static_cast<std::size_t>(width), 0);
            for (const met& hit : hits) ++counts[hit.cell];
            std::unique_ptr<list_block>& block = listBlocks_[blockAt + static_cast<std::size_t>(b)];
            block = std::make_unique<list_block>(hits.size());
            for (std::size_t c = 0; c < counts.size(); ++c) {
                if (counts[c] == 0) continue;
                bucket_t& bucket = grid_.GetData(static_cast<int>(c % static_cast<std::size_t>(width)),
                                                 rowLow + static_cast<int>(c / static_cast<std::size_t>(width)));
                cell_list& list = ListOf(bucket, kind);
                if (list.capacity() == 0) list = cell_list(list_allocator(block.get()));
                list.reserve(list.size() + counts[c]);
            }
            for (const met& hit : hits) {
                ListInCell(static_cast<int>(hit.cell % static_cast<std::uint32_t>(width)),
                           rowLow + static_cast<int>(hit.cell / static_cast<std::uint32_t>(width)), kind, hit.index,
                           TopOf(kind, hit.index));
            }
        }
    }, 1);
    RaiseBlockTops(kind);
    for (const block_state& block : blocks_) gridTop_ = std::max(gridTop_, block.top[kind]);
    node->SetDone();
}

void cl_geometry::RaiseBlockTops(ListKind kind)
{
    const int width = grid_.Width(), height = grid_.Height();
    const int blocksY = static_cast<int>(blocks_.size()) / blocksX_;
    ParallelFor(blocksY, [&](int begin, int end) {
        for (int bj = begin; bj < end; ++bj) {
            for (int j = bj * kBlock; j < std::min(height, bj * kBlock + kBlock); ++j) {
                const cell_state* row = &cells_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width)];
                for (int i = 0; i < width; ++i) {
                    float& top = blocks_[static_cast<std::size_t>(i / kBlock + bj * blocksX_)].top[kind];
                    top = std::max(top, row[i].top[kind]);
                }
            }
        }
    }, 1);
}

void cl_geometry::UnbucketLast(ListKind kind, std::uint32_t index, const BoundingBox& box)
{
    int i0, j0, i1, j1;
    CellRange(box.min.x, box.min.y, box.max.x, box.max.y, i0, j0, i1, j1);
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            cell_list& list = ListOf(grid_.GetData(i, j), kind);
            if (!list.empty() && list.back() == index) list.pop_back();
        }
    }
}

void cl_geometry::ClearBuckets()
{
    // Rows on the pool, unless the cells are empty already. Every list lets
    // go of its block before the blocks go.
    cell_state empty;
    std::fill(std::begin(empty.top), std::end(empty.top), kNoTop);
    const int width = grid_.Width();
    const std::size_t rows = static_cast<std::size_t>(grid_.Height());
    const auto cellsBefore = [&](std::size_t row) {
        return cells_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(width));
    };
    if (!cellsEmpty_) {
        ParallelForEveryPiece(rows, 16, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t j = begin; j < end; ++j) {
                for (int i = 0; i < width; ++i) grid_.GetData(i, static_cast<int>(j)) = bucket_t{};
            }
            std::fill(cellsBefore(begin), cellsBefore(end), empty);
        });
    }
    cellsEmpty_ = true;
    listBlocks_.clear();
    packed_.clear();
    for (block_state& block : blocks_) block = block_state{{kNoTop, kNoTop, kNoTop}};
    gridTop_ = kNoTop;
    bounds_.Reset();
    finalized_ = false;
}

bool cl_geometry::AddPoint(const Point& position, const Point& normal, bool hidden, bool verticalSurface)
{
    const std::optional<cl_obj_point> vertex = MakeVertex(position, normal, hidden, verticalSurface);
    return vertex && Store(points_, kPoints, *vertex);
}

template <class T>
bool cl_geometry::Store(platform::LargePageVector<T>& objects, ListKind kind, const T& object)
{
    try {
        const std::uint32_t index = NextIndex(objects.size());
        objects.push_back(object);
        if (listed_) {
            try {
                Bucket(kind, index);
                finalized_ = false;
            } catch (const std::bad_alloc&) {
                UnbucketLast(kind, index, BoxOfObject(kind, index));
                objects.pop_back();
                return false;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

template <class T, class Make, class Stored, class Noted, class StoreOne>
bool cl_geometry::AddInBlocks(platform::LargePageVector<T>& objects, const T& filler, std::size_t count, progress* node,
                              Make&& make, Stored&& stored, Noted&& noted, StoreOne&& storeOne)
{
    Reserve(objects, count);
    for (std::size_t first = 0; first < count; first += kMadeAtOnce) {
        if (node != nullptr && node->IsCancelled()) return false;
        const std::size_t n = std::min(kMadeAtOnce, count - first);
        // Once the cells list everything, each object is listed as it comes;
        // without the memory to append a block at once, each is stored as it
        // comes.
        if (!listed_) {
            try {
                AppendMade(objects, first, n, make, stored, noted, filler);
                continue;
            } catch (const std::bad_alloc&) {
            }
        }
        for (std::size_t k = first; k < first + n; ++k) {
            const auto made = make(k);
            noted(k, made);
            storeOne(made);
        }
    }
    return true;
}

cl_geometry::made_line cl_geometry::MakeLine(const Point& a, const Point& b, const Point& normal, bool hidden,
                                             bool verticalSurface) const
{
    made_line made;
    if (a.IsEqualExact(b) || !IsFinite(a) || !IsFinite(b)) return made;
    try {
        cl_line edge(a, b, CleanNormal(normal), directionTolerance_);
        made.accepted = true;
        // A cutter never rests on an upright edge: its ends answer for it.
        if (edge.IsVertical()) return made;
        edge.SetHidden(hidden);
        edge.SetVerticalSurface(verticalSurface);
        made.edge.emplace(edge);
    } catch (const char*) {
        // Distinct ends that round to the same floats: shorter than the
        // precision of the geometry, and its ends stand for it.
    }
    return made;
}

bool cl_geometry::StoreLine(const made_line& made)
{
    if (!made.accepted) return false;
    return !made.edge || Store(lines_, kLines, *made.edge);
}

bool cl_geometry::AddLine(const Point& a, const Point& b, const Point& normal, bool hidden, bool verticalSurface)
{
    try {
        return StoreLine(MakeLine(a, b, normal, hidden, verticalSurface));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void cl_geometry::AddVerticalEdges(const cl_triangle& triangle, const Point& normal, bool hidden)
{
    const Point top(triangle.Corner(2)), middle(triangle.Corner(1)), low(triangle.Corner(0));
    AddLine(top, middle, normal, hidden, false);
    AddLine(top, low, normal, hidden, false);
}

std::optional<cl_geometry::made_triangle> cl_geometry::MakeTriangle(const face_t& corners, bool hidden)
{
    if (!IsFinite(corners.a) || !IsFinite(corners.b) || !IsFinite(corners.c)) return std::nullopt;
    made_triangle made{cl_triangle(corners.a, corners.b, corners.c), corners};
    made.triangle.SetHidden(hidden);
    return made;
}

bool cl_geometry::StoreTriangle(const made_triangle& made)
{
    const bool stored = !made.triangle.IsVertical() && Store(triangles_, kTriangles, made.triangle);
    RecordWall(made);
    return stored;
}

void cl_geometry::RecordWall(const made_triangle& made)
{
    if (IsNearVertical(made.triangle)) RecordWall(made.corners);
}

void cl_geometry::RecordWall(const face_t& corners)
{
    // A wall gets its offset copies from the corners as given.
    try {
        verticalFaces_.push_back(corners);
    } catch (const std::bad_alloc&) {
        // Without the record the wall only gets no offset copies.
    }
}

void cl_geometry::AddTriangle(const Point& a, const Point& b, const Point& c, bool hidden)
{
    if (const std::optional<made_triangle> made = MakeTriangle(face_t{a, b, c}, hidden)) StoreTriangle(*made);
}

namespace {

// The note of an item that needs none.
constexpr auto kNoNote = [](std::size_t, const auto&) {};

}  // namespace

bool cl_geometry::AddPoints(std::size_t count, const std::function<vertex_t(std::size_t)>& objectAt, bool hidden,
                            progress* node)
{
    const auto make = [&](std::size_t k) {
        const vertex_t v = objectAt(k);
        return MakeVertex(v.position, v.normal, hidden, false);
    };
    const auto stored = [](const std::optional<cl_obj_point>& m) { return m ? &*m : nullptr; };
    const auto storeOne = [&](const std::optional<cl_obj_point>& m) {
        if (m) Store(points_, kPoints, *m);
    };
    return AddInBlocks(points_, cl_obj_point(Point(), Point()), count, node, make, stored, kNoNote, storeOne);
}

bool cl_geometry::AddLines(std::size_t count, const std::function<edge_t(std::size_t)>& objectAt, bool hidden,
                           progress* node)
{
    const auto make = [&](std::size_t k) {
        const edge_t e = objectAt(k);
        return MakeLine(e.a, e.b, e.normal, hidden, false);
    };
    const auto stored = [](const made_line& m) { return m.accepted && m.edge ? &*m.edge : nullptr; };
    const auto storeOne = [&](const made_line& m) { StoreLine(m); };
    const cl_line filler(Point(), Point(1.0, 0.0, 0.0), Point(), 0.0);
    return AddInBlocks(lines_, filler, count, node, make, stored, kNoNote, storeOne);
}

bool cl_geometry::AddTriangles(std::size_t count, const std::function<face_t(std::size_t)>& objectAt, bool hidden,
                               progress* node)
{
    const auto make = [&](std::size_t k) { return MakeTriangle(objectAt(k), hidden); };
    const auto stored = [](const std::optional<made_triangle>& m) -> const cl_triangle* {
        return m && !m->triangle.IsVertical() ? &m->triangle : nullptr;
    };
    // The walls (few), noted per piece of items on the pool and recorded in
    // order once every triangle is stored.
    std::vector<std::vector<face_t>> walls((count + kMadePiece - 1) / kMadePiece);
    const auto noted = [&](std::size_t k, const std::optional<made_triangle>& m) {
        if (!m || !IsNearVertical(m->triangle)) return;
        try {
            walls[k / kMadePiece].push_back(m->corners);
        } catch (const std::bad_alloc&) {
            // Without the record the wall only gets no offset copies.
        }
    };
    const auto storeOne = [&](const std::optional<made_triangle>& m) {
        if (stored(m)) Store(triangles_, kTriangles, m->triangle);
    };
    const cl_triangle filler(Point(), Point(1.0, 0.0, 0.0), Point(0.0, 1.0, 0.0));
    const bool made = AddInBlocks(triangles_, filler, count, node, make, stored, noted, storeOne);
    for (const std::vector<face_t>& piece : walls) {
        for (const face_t& corners : piece) RecordWall(corners);
    }
    return made;
}

void cl_geometry::Add(const Point& a, const Point& b, const Point& c, bool hidden)
{
    const std::optional<made_triangle> made = MakeTriangle(face_t{a, b, c}, hidden);
    if (!made) return;
    const Point normal(made->triangle.GetNormal());
    const bool stored = StoreTriangle(*made);
    if (made->triangle.IsVertical()) {
        AddVerticalEdges(made->triangle, normal, hidden);
    } else if (!stored) {
        return;
    } else {
        AddLine(a, b, normal, hidden, false);
        AddLine(b, c, normal, hidden, false);
        AddLine(c, a, normal, hidden, false);
    }
    AddPoint(a, normal, hidden, false);
    AddPoint(b, normal, hidden, false);
    AddPoint(c, normal, hidden, false);
}

bool cl_geometry::Finalize(std::shared_ptr<progress> node)
{
    if (finalized_) return true;
    if (!node) node = MakeProgress();
    ClearBuckets();
    node->CreateChildren(4);
    if (!listed_) FitCellsToObjects();

    ListAll(kPoints, points_.size(), node->GetChild(0));
    ListAll(kLines, lines_.size(), node->GetChild(1));
    ListAll(kTriangles, triangles_.size(), node->GetChild(2));
    listed_ = true;

    SortBuckets(node->GetChild(3));
    node->SetDone();
    return true;
}

bool cl_geometry::FindVerticalSurfaces(double offset, std::shared_ptr<progress> node)
{
    if (!node) node = MakeProgress();
    node->CreateChildren(2);
    std::shared_ptr<progress> faces = node->GetChild(0);
    faces->Reset(static_cast<int>(std::min<std::size_t>(verticalFaces_.size(), INT_MAX)),
                 L"Finding Vertical Surfaces");
    // AddPoint and AddLine may not grow verticalFaces_, but walk by index
    // all the same.
    for (std::size_t k = 0; k < verticalFaces_.size(); ++k) {
        if (!faces->Step()) return false;
        const face_t face = verticalFaces_[k];
        Point n = (face.a - face.b).Cross(face.c - face.b);
        if (!n.TryMakeUnit()) continue;
        Point h(n.x, n.y, 0.0);
        if (!h.TryMakeUnit()) continue;
        h *= offset;
        const Point e(0.0, 0.0, 1e-8);
        const Point ap = face.a + h - e, am = face.a - h - e;
        const Point bp = face.b + h - e, bm = face.b - h - e;
        const Point cp = face.c + h - e, cm = face.c - h - e;
        for (const Point& p : {ap, am, bp, bm, cp, cm}) AddPoint(p, n, false, true);
        AddLine(ap, bp, n, false, true);
        AddLine(bp, cp, n, false, true);
        AddLine(ap, cp, n, false, true);
        AddLine(am, bm, n, false, true);
        AddLine(bm, cm, n, false, true);
        AddLine(am, cm, n, false, true);
    }
    faces->SetDone();
    if (!listed_) {
        // Never finalised: list and sort everything.
        finalized_ = false;
        Finalize(node->GetChild(1));
    } else if (!SortBuckets(node->GetChild(1))) {
        return false;
    }
    node->SetDone();
    return true;
}

void cl_geometry::Reset()
{
    ClearBuckets();
    RemoveMarked(points_);
    RemoveMarked(lines_);
    RemoveMarked(triangles_);
    listed_ = false;
    Finalize(MakeProgress());
}

int cl_geometry::MemoryUse() const
{
    const long long cells = static_cast<long long>(grid_.Width()) * grid_.Height();
    const long long bytes = 72LL * static_cast<long long>(verticalFaces_.size()) +
                            48LL * static_cast<long long>(points_.size()) +
                            80LL * static_cast<long long>(lines_.size()) +
                            72LL * static_cast<long long>(triangles_.size()) + (72LL * cells + 8) + 264;
    return static_cast<int>(std::min<long long>(bytes, INT_MAX));
}

}  // namespace rv

namespace {

// Triangles a cell is sized for: a drop then scans few cells and short
// lists. Above kMostTrianglesPerCell on average the grid grows beyond the
// tuned largest count of cells per side.
constexpr double kTrianglesPerCell = 4.0;
constexpr double kMostTrianglesPerCell = 8.0;

}  // namespace

std::shared_ptr<rv::cl_geometry> MakeClGeometry(const BoundingBox& box, int triangles, double directionTolerance,
                                                bool meshFlag)
{
    const Point size(box.validX ? box.max.x - box.min.x : 0.0, box.validY ? box.max.y - box.min.y : 0.0, 0.0);
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
        throw rv::Exception("MakeClGeometry: the bounding box is not finite");
    }
    const double longest = std::max(size.x, size.y), shortest = std::min(size.x, size.y);
    const double n = std::max(triangles, 0);
    // Square cells, about kTrianglesPerCell triangles to a cell over the
    // box; a box thinner than its cells counts as one cell deep.
    const double aspect = longest > 0.0 && n > 0.0 ? longest / std::max(shortest, longest / n) : 1.0;
    double cells = std::floor(std::sqrt(n / kTrianglesPerCell * aspect));
    // The tuned largest count holds until the cells would hold more than a
    // few triangles each: the cells follow the density of the part, not the
    // cutter, so that a drop scans short lists however fine the mesh.
    const double dense = std::floor(std::sqrt(n / kMostTrianglesPerCell * aspect));
    cells = std::min(cells, std::max(static_cast<double>(GetClGridMaxCells()), dense));
    cells = std::max(cells, static_cast<double>(GetClGridMinCells()));
    int nx = 2, ny = 2;
    if (longest > 0.0) {
        nx = std::max(2, static_cast<int>(size.x / longest * cells));
        ny = std::max(2, static_cast<int>(size.y / longest * cells));
    }
    return std::make_shared<rv::cl_geometry>(box, nx, ny, directionTolerance, meshFlag);
}
