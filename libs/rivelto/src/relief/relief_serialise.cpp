// The relief in the job file, and its description as JSON.
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

#include "json_members.h"
#include "relief/relief_values.h"
#include "rivelto/relief_model.h"
#include "rv/base64.h"
#include "rv/json_geometry.h"
#include "rv/json_value.h"

using rivelto_relief::IsPositiveFinite;

namespace {

using rivelto_json::Member;

// A width and a height the relief takes: positive, each side and the cell
// count within the program's limits.
bool IsReliefSize(int w, int h)
{
    // The product is taken in 64 bits, so it cannot overflow even for the largest int sides.
    return w > 0 && h > 0 && w <= kReliefMaxSide && h <= kReliefMaxSide && std::int64_t{w} * h <= kReliefMaxCells;
}

// Each factor is widened before the product. A negative side would turn into a huge count, so code
// that reads a file calls this only after IsReliefSize has accepted the size.
std::size_t CellCount(int w, int h)
{
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

}  // namespace

// Writing returns true in any case. Reading fills locals and assigns image in the last step, so a
// refused node leaves the caller's picture as it was.
bool ArchiveReliefImage(json_value& node, json_archive_mode mode, ReliefPicture& image)
{
    int w = image.Width();
    int h = image.Height();
    if (mode != json_archive_read) {
        Member(node, mode, "w").Archive(mode, w);
        Member(node, mode, "h").Archive(mode, h);
        const std::vector<unsigned char>& bytes = image.Bytes();
        Member(node, mode, "data").SetString(Base64Encode(bytes.data(), static_cast<int>(bytes.size())));
        return true;
    }
    // The sides are kept as read until IsReliefSize has passed them; nothing is allocated from
    // them before that.
    const bool sized = Member(node, mode, "w").Archive(mode, w) && Member(node, mode, "h").Archive(mode, h);
    std::string bytes;
    const bool read = Member(node, mode, "data").ArchiveBase64(mode, bytes);
    if (!sized || !read || !IsReliefSize(w, h)) return false;
    // Three bytes per pixel: a picture of 4 × 2 needs 24.
    const std::size_t count = CellCount(w, h) * 3;
    // Fewer bytes are refused, since the range copied below would run past their end. Surplus
    // bytes are accepted and left out: of 30 bytes for a 4 × 2 picture, the first 24 are taken.
    if (bytes.size() < count) return false;
    image = ReliefPicture(w, h, std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)));
    return true;
}

// Writing turns node into an array of the heights. Reading replaces heights only after the last
// element has passed, so a failure leaves the old list whole.
bool ArchiveReliefHeights(json_value& node, json_archive_mode mode, std::vector<float>& heights)
{
    if (mode != json_archive_read) {
        node.SetArray();
        node.Reserve(static_cast<int>(heights.size()));
        for (float z : heights) node.Append(std::make_unique<json_value>(json_value::FromFloat(z)));
        return true;
    }
    if (!node.IsArray()) return false;
    const int n = node.Size();
    std::vector<float> read;
    read.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float z = 0.0f;
        node.At(i).Archive(mode, z);
        // One NaN or infinity refuses the whole list, as a single such height would spread into
        // the points, normals and bounds computed from the grid.
        if (!std::isfinite(z)) return false;
        read.push_back(z);
    }
    heights = std::move(read);
    return true;
}

// Only the z of each grid point is stored, row by row with ix running fastest: in a grid 3 wide,
// point (1, 2) is element 2 · 3 + 1 = 7. Reading has to follow the same order. As with the
// picture, grid changes only on success.
bool ArchiveReliefGrid(json_value& node, json_archive_mode mode, ReliefGrid& grid)
{
    int w = grid.Width();
    int h = grid.Height();
    if (mode != json_archive_read) {
        Member(node, mode, "w").Archive(mode, w);
        Member(node, mode, "h").Archive(mode, h);
        json_value& data = Member(node, mode, "data");
        data.SetArray();
        data.Reserve(static_cast<int>(CellCount(w, h)));
        for (int iy = 0; iy < h; ++iy) {
            const ReliefPoint* row = &grid.GetData(0, iy);
            for (int ix = 0; ix < w; ++ix) data.Append(std::make_unique<json_value>(json_value::FromFloat(row[ix].z)));
        }
        return true;
    }
    const bool sized = Member(node, mode, "w").Archive(mode, w) && Member(node, mode, "h").Archive(mode, h);
    json_value& data = Member(node, mode, "data");
    // The size is settled before any height is read.
    if (!sized || !IsReliefSize(w, h) || !data.IsArray() || static_cast<std::size_t>(data.Size()) != CellCount(w, h))
        return false;
    std::vector<float> heights;
    if (!ArchiveReliefHeights(data, mode, heights)) return false;
    ReliefGrid read(w, h, ReliefPoint{});
    std::size_t i = 0;
    for (int iy = 0; iy < h; ++iy) {
        ReliefPoint* row = &read.GetData(0, iy);
        for (int ix = 0; ix < w; ++ix) row[ix].z = heights[i++];
    }
    grid = std::move(read);
    return true;
}

// Writing goes through local copies because the archive calls take their values by non-const
// reference, and the picture is held as const.
bool rvReliefModel::SerializeData(json_value& node, json_archive_mode mode)
{
    if (mode != json_archive_read) {
        ReliefPicture image = *image_;
        ArchiveReliefImage(Member(node, mode, "image"), mode, image);
        const std::shared_ptr<ReliefGrid> grid = RequireGrid();
        ArchiveReliefGrid(Member(node, mode, "relief"), mode, *grid);
        Point start = base_;
        Member(node, mode, "startPoint").Archive(mode, start);
        double dx = dx_;
        double dy = dy_;
        Member(node, mode, "dx").Archive(mode, dx);
        Member(node, mode, "dy").Archive(mode, dy);
        return true;
    }
    // Every member is read aside, and the relief takes them only when all
    // are whole.
    ReliefPicture image;
    ReliefGrid grid;
    Point start;
    double dx = 0.0;
    double dy = 0.0;
    bool ok = ArchiveReliefImage(Member(node, mode, "image"), mode, image);
    // ok stands last in these lines, so the remaining members are still read after one has failed,
    // and a failure, once noted, stays.
    ok = ArchiveReliefGrid(Member(node, mode, "relief"), mode, grid) && ok;
    ok = Member(node, mode, "startPoint").Archive(mode, start) && IsFinite(start) && ok;
    // A spacing of 0 or less is refused: it would put grid columns on top of each other or reverse
    // their order.
    ok = Member(node, mode, "dx").Archive(mode, dx) && IsPositiveFinite(dx) && ok;
    ok = Member(node, mode, "dy").Archive(mode, dy) && IsPositiveFinite(dy) && ok;
    if (!ok) return false;
    // Nothing from here on returns false. The grid goes in after the base point and the spacings,
    // so the Bounds call below works on the new relief as a whole.
    image_ = std::make_shared<const ReliefPicture>(std::move(image));
    base_ = start;
    dx_ = dx;
    dy_ = dy;
    InstallGrid(std::make_shared<ReliefGrid>(std::move(grid)));
    Point min;
    Point max;
    Bounds(min, max);
    return true;
}

// Points are given for the whole grid, row by row, and normals for all rows but the last. A grid 3
// wide and 2 high gives 6 points and 3 normals. The scale applies to the points alone.
json_value rvReliefModel::ToJSON(double scale) const
{
    json_value result = json_value::MakeObject();
    result["type"].SetString("relief");
    result["model"].SetArray();
    result["edges"].SetArray();
    result["check_surfaces"].SetArray();
    // Without a grid both sides are 0, so the loops below do not run and the null pointer is not
    // followed.
    const std::shared_ptr<ReliefGrid> grid = GetGrid();
    const int w = grid ? grid->Width() : 0;
    const int h = grid ? grid->Height() : 0;
    result["width"].SetUInt(static_cast<unsigned>(w));
    result["height"].SetUInt(static_cast<unsigned>(h));
    json_value& points = result["points"];
    points.SetArray();
    points.Reserve(static_cast<int>(CellCount(w, h)));
    for (int iy = 0; iy < h; ++iy) {
        for (int ix = 0; ix < w; ++ix) {
            // The scale multiplies the finished point, base included: with base x 10, dx 0.5 and
            // scale 2, column 4 lies at (10 + 2) · 2 = 24.
            const Point p(base_.x + dx_ * ix, base_.y + dy_ * iy, base_.z + grid->GetData(ix, iy).z);
            points.Append(std::make_unique<json_value>(::ToJSON(p * scale)));
        }
    }
    json_value& normals = result["normals"];
    normals.SetArray();
    for (int iy = 0; iy + 1 < h; ++iy) {
        for (int ix = 0; ix < w; ++ix) {
            Point n(0, 0, 1);
            // The last column has no neighbour to its right to span a cell with, so its normal
            // stays straight up.
            if (ix + 1 < w) {
                NormalOf(*grid, ix, iy, n);
                n.TryMakeUnit();
            }
            normals.Append(std::make_unique<json_value>(::ToJSON(n)));
        }
    }
    return result;
}
