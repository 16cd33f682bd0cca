// The cutter-location geometry: sizing, adding objects, listing them in the
// cells of the grid, the vertical-surface copies and the reset.
#include "camlib/cl_geometry.h"

#include "camlib/toolpath_tuning.h"
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/point2d.h"
#include "rv/progress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

namespace rv {

namespace {

constexpr float kNoTop = -std::numeric_limits<float>::infinity();
// sin(3 degrees): a triangle whose normal's |z| is at most this is recorded
// as a near-vertical face.
const double kSinNearVertical = std::sin(0.05235987755982988);

// A normal that is not finite carries no direction: stored as (0, 0, 0).
Point CleanNormal(const Point& n)
{
    return IsFinite(n) ? n : Point(0.0, 0.0, 0.0);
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

// Objects made at once, between two stores on the calling thread: enough
// for every worker, few enough to keep the copies small (about 6 MB).
constexpr std::size_t kMadeAtOnce = std::size_t{1} << 16;

// Makes objects [0, count) block by block on the calculation's pool, made[k]
// by make(k, made[k]), and hands each block to store(first, made) in order
// on the calling thread. False when the node was cancelled between blocks.
template <class T, class Make, class Store>
bool MakeInBlocks(std::size_t count, progress* node, Make&& make, Store&& store)
{
    std::vector<std::optional<T>> made(std::min(count, kMadeAtOnce));
    for (std::size_t first = 0; first < count; first += kMadeAtOnce) {
        if (node != nullptr && node->IsCancelled()) return false;
        const std::size_t n = std::min(kMadeAtOnce, count - first);
        ParallelFor(static_cast<int>(n), [&](int begin, int end) {
            for (int k = begin; k < end; ++k) {
                made[static_cast<std::size_t>(k)].reset();
                make(first + static_cast<std::size_t>(k), made[static_cast<std::size_t>(k)]);
            }
        }, -1);
        store(first, n, made);
    }
    return true;
}

// Removes every object carrying the vertical-surface mark, keeping the order
// of the others.
template <class T>
void RemoveMarked(std::vector<T>& objects)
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
    grid_.Init(nx + 1, ny + 1, bucket_t{});
    cell_state empty;
    std::fill(std::begin(empty.top), std::end(empty.top), kNoTop);
    cells_.assign(static_cast<std::size_t>(nx + 1) * static_cast<std::size_t>(ny + 1), empty);
    blocksX_ = (nx + 1 + kBlock - 1) / kBlock;
    const int blocksY = (ny + 1 + kBlock - 1) / kBlock;
    blocks_.assign(static_cast<std::size_t>(blocksX_) * static_cast<std::size_t>(blocksY), block_state{{kNoTop, kNoTop, kNoTop}});
    originX_ = min.x;
    originY_ = min.y;
    cellWidth_ = (max.x - min.x) / nx;
    cellHeight_ = (max.y - min.y) / ny;
}

cl_geometry::~cl_geometry() = default;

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

void cl_geometry::List(int i, int j, ListKind kind, std::uint32_t index, float top)
{
    bucket_t& bucket = grid_.GetData(i, j);
    std::vector<std::uint32_t>& list =
        kind == kPoints ? bucket.points : (kind == kLines ? bucket.lines : bucket.triangles);
    list.push_back(index);
    cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * grid_.Width()];
    state.top[kind] = std::max(state.top[kind], top);
    state.sorted = false;
    block_state& block = blocks_[static_cast<std::size_t>(i / kBlock) + static_cast<std::size_t>(j / kBlock) * blocksX_];
    block.top[kind] = std::max(block.top[kind], top);
    gridTop_ = std::max(gridTop_, top);
}

void cl_geometry::BucketPoint(std::uint32_t index)
{
    const cl_obj_point& vertex = points_[index];
    // The one cell the vertex lies in; the border cells take what lies
    // outside the grid.
    List(CellX(vertex.Position().x), CellY(vertex.Position().y), kPoints, index, vertex.GetMaxZ());
}

void cl_geometry::BucketLine(std::uint32_t index)
{
    const cl_line& edge = lines_[index];
    const BoundingBox box = BoxOf(edge.P1(), edge.P2());
    int i0, j0, i1, j1;
    CellRange(box.min.x, box.min.y, box.max.x, box.max.y, i0, j0, i1, j1);
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            Point2d min, max;
            ObjectRect(i, j, box, min, max);
            if (edge.OverlapsRectXY(min, max)) List(i, j, kLines, index, edge.GetMaxZ());
        }
    }
    bounds_.Union(box);
}

void cl_geometry::BucketTriangle(std::uint32_t index)
{
    const cl_triangle& triangle = triangles_[index];
    const BoundingBox box = BoxOf(triangle);
    int i0, j0, i1, j1;
    CellRange(box.min.x, box.min.y, box.max.x, box.max.y, i0, j0, i1, j1);
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            Point2d min, max;
            ObjectRect(i, j, box, min, max);
            if (triangle.OverlapsRectXY(min, max)) List(i, j, kTriangles, index, triangle.GetMaxZ());
        }
    }
    bounds_.Union(box);
}

void cl_geometry::UnbucketLast(ListKind kind, std::uint32_t index, const BoundingBox& box)
{
    int i0, j0, i1, j1;
    CellRange(box.min.x, box.min.y, box.max.x, box.max.y, i0, j0, i1, j1);
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            bucket_t& bucket = grid_.GetData(i, j);
            std::vector<std::uint32_t>& list =
                kind == kPoints ? bucket.points : (kind == kLines ? bucket.lines : bucket.triangles);
            if (!list.empty() && list.back() == index) list.pop_back();
        }
    }
}

void cl_geometry::ClearBuckets()
{
    for (int j = 0; j < grid_.Height(); ++j) {
        for (int i = 0; i < grid_.Width(); ++i) {
            bucket_t& bucket = grid_.GetData(i, j);
            bucket.points.clear();
            bucket.lines.clear();
            bucket.triangles.clear();
        }
    }
    cell_state empty;
    std::fill(std::begin(empty.top), std::end(empty.top), kNoTop);
    std::fill(cells_.begin(), cells_.end(), empty);
    packed_.clear();
    for (block_state& block : blocks_) block = block_state{{kNoTop, kNoTop, kNoTop}};
    gridTop_ = kNoTop;
    bounds_.Reset();
    finalized_ = false;
}

bool cl_geometry::AddPoint(const Point& position, const Point& normal, bool hidden, bool verticalSurface)
{
    if (!IsFinite(position)) return false;
    try {
        cl_obj_point vertex(position, CleanNormal(normal));
        vertex.SetHidden(hidden);
        vertex.SetVerticalSurface(verticalSurface);
        const std::uint32_t index = NextIndex(points_.size());
        points_.push_back(vertex);
        if (listed_) {
            try {
                BucketPoint(index);
                finalized_ = false;
            } catch (const std::bad_alloc&) {
                UnbucketLast(kPoints, index, BoundingBox(position, position));
                points_.pop_back();
                return false;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool cl_geometry::AddLine(const Point& a, const Point& b, const Point& normal, bool hidden, bool verticalSurface)
{
    if (a.IsEqualExact(b) || !IsFinite(a) || !IsFinite(b)) return false;
    try {
        cl_line edge(a, b, CleanNormal(normal), directionTolerance_);
        edge.SetHidden(hidden);
        edge.SetVerticalSurface(verticalSurface);
        // A cutter never rests on an upright edge: its ends answer for it.
        if (edge.IsVertical()) return true;
        const std::uint32_t index = NextIndex(lines_.size());
        lines_.push_back(edge);
        if (listed_) {
            try {
                BucketLine(index);
                finalized_ = false;
            } catch (const std::bad_alloc&) {
                UnbucketLast(kLines, index, BoxOf(edge.P1(), edge.P2()));
                lines_.pop_back();
                return false;
            }
        }
        return true;
    } catch (const char*) {
        // Distinct ends that round to the same floats: shorter than the
        // precision of the geometry, and its ends stand for it.
        return false;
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

void cl_geometry::RecordVerticalFace(const cl_triangle& triangle, const Point& a, const Point& b, const Point& c)
{
    if (std::fabs(triangle.GetNormal().z) > kSinNearVertical) return;
    try {
        verticalFaces_.push_back(face_t{a, b, c});
    } catch (const std::bad_alloc&) {
        // Without the record the wall only gets no offset copies.
    }
}

void cl_geometry::AddTriangle(const Point& a, const Point& b, const Point& c, bool hidden)
{
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c)) return;
    cl_triangle triangle(a, b, c);
    triangle.SetHidden(hidden);
    if (!triangle.IsVertical()) {
        try {
            const std::uint32_t index = NextIndex(triangles_.size());
            triangles_.push_back(triangle);
            if (listed_) {
                try {
                    BucketTriangle(index);
                    finalized_ = false;
                } catch (const std::bad_alloc&) {
                    UnbucketLast(kTriangles, index, BoxOf(triangle));
                    triangles_.pop_back();
                }
            }
        } catch (const std::bad_alloc&) {
        }
    }
    RecordVerticalFace(triangle, a, b, c);
}

bool cl_geometry::AddLines(std::size_t count, const std::function<edge_t(std::size_t)>& objectAt, bool hidden,
                           progress* node)
{
    if (listed_) {
        // Each new edge is listed as it comes: one by one.
        for (std::size_t k = 0; k < count; ++k) {
            const edge_t e = objectAt(k);
            AddLine(e.a, e.b, e.normal, hidden, false);
        }
        return true;
    }
    const auto make = [&](std::size_t k, std::optional<cl_line>& out) {
        const edge_t e = objectAt(k);
        if (e.a.IsEqualExact(e.b) || !IsFinite(e.a) || !IsFinite(e.b)) return;
        try {
            cl_line edge(e.a, e.b, CleanNormal(e.normal), directionTolerance_);
            if (edge.IsVertical()) return;
            edge.SetHidden(hidden);
            out.emplace(edge);
        } catch (const char*) {
            // Ends that round to the same floats: as AddLine, not stored.
        }
    };
    const auto store = [&](std::size_t, std::size_t n, std::vector<std::optional<cl_line>>& made) {
        for (std::size_t k = 0; k < n; ++k) {
            if (!made[k]) continue;
            try {
                NextIndex(lines_.size());
                lines_.push_back(*made[k]);
            } catch (const std::bad_alloc&) {
                // As AddLine: the edge is left out.
            }
        }
    };
    return MakeInBlocks<cl_line>(count, node, make, store);
}

bool cl_geometry::AddTriangles(std::size_t count, const std::function<face_t(std::size_t)>& objectAt, bool hidden,
                               progress* node)
{
    if (listed_) {
        for (std::size_t k = 0; k < count; ++k) {
            const face_t f = objectAt(k);
            AddTriangle(f.a, f.b, f.c, hidden);
        }
        return true;
    }
    const auto make = [&](std::size_t k, std::optional<cl_triangle>& out) {
        const face_t f = objectAt(k);
        if (!IsFinite(f.a) || !IsFinite(f.b) || !IsFinite(f.c)) return;
        out.emplace(f.a, f.b, f.c);
        out->SetHidden(hidden);
    };
    const auto store = [&](std::size_t first, std::size_t n, std::vector<std::optional<cl_triangle>>& made) {
        for (std::size_t k = 0; k < n; ++k) {
            if (!made[k]) continue;
            const cl_triangle& triangle = *made[k];
            if (!triangle.IsVertical()) {
                try {
                    NextIndex(triangles_.size());
                    triangles_.push_back(triangle);
                } catch (const std::bad_alloc&) {
                }
            }
            if (std::fabs(triangle.GetNormal().z) <= kSinNearVertical) {
                const face_t f = objectAt(first + k);
                RecordVerticalFace(triangle, f.a, f.b, f.c);
            }
        }
    };
    return MakeInBlocks<cl_triangle>(count, node, make, store);
}

void cl_geometry::Add(const Point& a, const Point& b, const Point& c, bool hidden)
{
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c)) return;
    const cl_triangle triangle(a, b, c);
    const Point normal(triangle.GetNormal());
    if (triangle.IsVertical()) {
        AddVerticalEdges(triangle, normal, hidden);
    } else {
        const std::size_t before = triangles_.size();
        AddTriangle(a, b, c, hidden);
        // AddTriangle records the near-vertical face itself.
        if (triangles_.size() == before) return;
        AddLine(a, b, normal, hidden, false);
        AddLine(b, c, normal, hidden, false);
        AddLine(c, a, normal, hidden, false);
        AddPoint(a, normal, hidden, false);
        AddPoint(b, normal, hidden, false);
        AddPoint(c, normal, hidden, false);
        return;
    }
    AddPoint(a, normal, hidden, false);
    AddPoint(b, normal, hidden, false);
    AddPoint(c, normal, hidden, false);
    RecordVerticalFace(triangle, a, b, c);
}

bool cl_geometry::Finalize(std::shared_ptr<progress> node)
{
    if (finalized_) return true;
    if (!node) node = MakeProgress();
    ClearBuckets();
    node->CreateChildren(4);

    // Lists every object of one kind in the cells it covers, stepping its
    // own child node.
    const auto bucketAll = [](const std::shared_ptr<progress>& child, std::size_t count, auto&& bucket) {
        child->Reset(static_cast<int>(std::min<std::size_t>(count, INT_MAX)));
        for (std::size_t k = 0; k < count; ++k) {
            bucket(static_cast<std::uint32_t>(k));
            child->Step();
        }
        child->SetDone();
    };
    bucketAll(node->GetChild(0), points_.size(), [this](std::uint32_t k) { BucketPoint(k); });
    bucketAll(node->GetChild(1), lines_.size(), [this](std::uint32_t k) { BucketLine(k); });
    bucketAll(node->GetChild(2), triangles_.size(), [this](std::uint32_t k) { BucketTriangle(k); });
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

std::shared_ptr<rv::cl_geometry> MakeClGeometry(const BoundingBox& box, int triangles, double directionTolerance,
                                                double resolution, bool meshFlag)
{
    const Point size(box.validX ? box.max.x - box.min.x : 0.0, box.validY ? box.max.y - box.min.y : 0.0, 0.0);
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
        throw rv::Exception("MakeClGeometry: the bounding box is not finite");
    }
    double cells = triangles > 0 ? std::floor(std::sqrt(static_cast<double>(triangles))) : 0.0;
    cells = std::min(cells, static_cast<double>(GetClGridMaxCells()));
    cells = std::max(cells, static_cast<double>(GetClGridMinCells()));
    if (resolution > 0.0) {
        const double s = resolution / 5.0;
        const double m = std::max(size.x / s, size.y / s);
        // In double: a fine resolution over a large box exceeds an int.
        cells = std::min(cells, std::floor(m));
        cells = std::max(cells, static_cast<double>(GetClGridMinCells()));
    }
    const double longest = std::max(size.x, size.y);
    int nx = 2, ny = 2;
    if (longest > 0.0) {
        nx = std::max(2, static_cast<int>(size.x / longest * cells));
        ny = std::max(2, static_cast<int>(size.y / longest * cells));
    }
    return std::make_shared<rv::cl_geometry>(box, nx, ny, directionTolerance, meshFlag);
}
