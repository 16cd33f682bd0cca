/*
 * Keeps a relief as a grid of float heights and derives from it bounds, contour outlines and the
 * geometry a cutter is placed against. Heights are stored relative to origin_.z, so moving the
 * relief changes only the origin, and the methods that return positions add it back. GetOutline
 * and FeedTarget both start from GetBounds, which reads cell (0, 0) before any loop and so expects
 * at least one cell.
 */
#include "camlib/heightmap_geometry.h"

#include <algorithm>
#include <limits>

#include "camlib/cl_geometry.h"
#include "camlib/dimensioned_data_map.h"
#include "camlib/map_contour_tracer.h"
#include "camlib/toolpath_tuning.h"
#include "rv/exception.h"
#include "rv/json_value.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

heightmap_geometry::heightmap_geometry(int width, int height, double dx, double dy, const Point& origin)
    : dx_(dx), dy_(dy), origin_(origin), heights_(width, height, 0.0f)
{
}

std::shared_ptr<CAMGeometry> heightmap_geometry::Clone() const
{
    return std::make_shared<heightmap_geometry>(*this);
}

void heightmap_geometry::Transform(const RigidTransform& t, bool forward)
{
    // The refusal comes before the origin is touched, so a rejected transform leaves the relief
    // where it was.
    if (!t.IsIdentity()) throw rv::Exception("heightmap_geometry::Transform - only translations allowed");
    if (forward)
        origin_ += t.GetOrigin();
    else
        origin_ -= t.GetOrigin();
}

int heightmap_geometry::Dispatch(CAMGeometryHandler& handler)
{
    return handler.Handle();
}

int heightmap_geometry::Dispatch(const CAMGeometryConstHandler& handler) const
{
    return handler.Handle();
}

BoundingBox heightmap_geometry::GetBounds(bool) const
{
    float lowest = heights_.GetData(0, 0), highest = lowest;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            const float h = heights_.GetData(x, y);
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
    // The box counts a full spacing for every cell, while CellPoint puts the last cell one spacing
    // short of that edge: 10 cells at 0.5 give a box 5 wide with the last point at 4.5.
    return BoundingBox(Point(origin_.x, origin_.y, origin_.z + lowest),
                       Point(origin_.x + Width() * dx_, origin_.y + Height() * dy_, origin_.z + highest));
}

std::vector<CPolyline2d> heightmap_geometry::GetOutline(double level) const
{
    const BoundingBox box = GetBounds(false);
    const Point min = box.Min();
    // Map cells are square: trace with the x spacing, then stretch y.
    dimensioned_data_map<float> map;
    // min.z already contains origin_.z, so the last argument comes to the lowest height less 1:
    // with the origin at 10 and a lowest height of 2 it is 12 - 10 - 1 = 1.
    map.Init(min.x, min.y, Width(), Height(), dx_, static_cast<float>(min.z - origin_.z - 1.0));
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) map.SetCell(x, y, heights_.GetData(x, y));
    // The map holds relative heights, so the level loses the origin's z as well: level 12 over an
    // origin at 10 is traced at 2.
    MapContourTracer tracer(map, level - origin_.z);
    tracer.Trace();
    std::vector<CPolyline2d> outlines = std::move(tracer.Result());
    if (dy_ != dx_) {
        const double stretch = dy_ / dx_;
        // Stretching about min.y keeps the first row in place. With dx 0.5 and dy 1, a point 3
        // above min.y moves to 6 above it.
        for (CPolyline2d& outline : outlines)
            for (Point2d& p : outline.points_) p.y = min.y + (p.y - min.y) * stretch;
    }
    return outlines;
}

void heightmap_geometry::SetHeight(int x, int y, double z)
{
    heights_.SetData(x, y, static_cast<float>(z));
}

Point heightmap_geometry::CellPoint(int x, int y) const
{
    return Point(origin_.x + dx_ * x, origin_.y + dy_ * y, origin_.z + heights_.GetData(x, y));
}

// Sums the normals of up to four facets around the cell, so border cells use only the neighbours
// they have. With unit spacing and a rise of 1 per cell in x, an inner cell has R = 1 and L = -1
// and sums to (-4, 0, 4), leaning away from the climb. A grid one cell wide or high has no facet,
// and the sum stays zero.
void heightmap_geometry::CellNormal(int x, int y, Point& normal) const
{
    const double h = heights_.GetData(x, y);
    const bool left = x > 0, right = x < Width() - 1, down = y > 0, up = y < Height() - 1;
    const double L = left ? heights_.GetData(x - 1, y) - h : 0.0;
    const double R = right ? heights_.GetData(x + 1, y) - h : 0.0;
    const double D = down ? heights_.GetData(x, y - 1) - h : 0.0;
    const double U = up ? heights_.GetData(x, y + 1) - h : 0.0;
    const double area = dx_ * dy_;
    Point sum(0, 0, 0);
    // Cross products of the counter-clockwise pairs of neighbour vectors
    // right (dx, 0, R), up (0, dy, U), left (-dx, 0, L), down (0, -dy, D).
    if (right && up) sum += Point(-R * dy_, -U * dx_, area);
    if (up && left) sum += Point(L * dy_, -U * dx_, area);
    if (left && down) sum += Point(L * dy_, D * dx_, area);
    if (down && right) sum += Point(-R * dy_, D * dx_, area);
    sum.TryMakeUnit();
    normal = sum;
}

std::shared_ptr<rv::cl_geometry> heightmap_geometry::FeedTarget(double, double, double tolerance,
                                                                std::shared_ptr<rv::progress> progress) const
{
    if (!progress) progress = MakeProgress();
    const int w = Width(), h = Height();
    const long long cells = static_cast<long long>(w) * h;
    // The product is formed in 64 bits and capped, since width times height can exceed an int.
    const int n = static_cast<int>(std::min<long long>(cells, std::numeric_limits<int>::max()));
    const BoundingBox box = GetBounds(false);
    std::shared_ptr<rv::cl_geometry> cl = MakeClGeometry(box, n, tolerance, false);

    // The smaller side decides: a long narrow relief still needs its
    // triangles across the narrow side.
    const bool points = GetReliefOption() && std::min(w, h) >= GetReliefMinCells();
    progress->CreateChildren(2);
    const std::shared_ptr<rv::progress> rows = progress->GetChild(0);
    rows->Reset(h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (points) {
                Point normal;
                CellNormal(x, y, normal);
                cl->AddPoint(CellPoint(x, y), normal, false, false);
            } else if (x + 1 < w && y + 1 < h) {
                // Each cell with a right and an upper neighbour gives two triangles, so a 4 by 3
                // grid yields 12. With positive spacings both run counter-clockwise seen from
                // above; keep the corner order so that they face the same way.
                const Point p00 = CellPoint(x, y), p10 = CellPoint(x + 1, y);
                const Point p01 = CellPoint(x, y + 1), p11 = CellPoint(x + 1, y + 1);
                cl->Add(p00, p10, p01, false);
                cl->Add(p11, p01, p10, false);
            }
        }
        rows->Step();
    }
    if (cl) cl->Finalize(progress->GetChild(1));
    return cl;
}

json_value heightmap_geometry::Describe() const
{
    return DescribeAs("heightmap");
}
