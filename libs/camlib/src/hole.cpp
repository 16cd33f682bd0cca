#include "camlib/hole.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "rv/json_geometry.h"
#include "rv/json_value.h"

int hole::MemoryUse() const
{
    int bytes = 72;
    for (const CPolylinef& profile : profiles) bytes += 24 + 12 * profile.Size();
    return bytes;
}

namespace {

// The member for an archive call; reading never changes node.
json_value& Member(json_value& node, json_archive_mode mode, const char* key)
{
    if (mode == json_archive_read) return const_cast<json_value&>(node.Get(key));
    return node[key];
}

// A number that must be finite: one that is not (1e999 reads as an
// infinity) is refused, the variable unchanged, since it would be written
// back as null.
bool ArchiveFinite(json_value& node, json_archive_mode mode, double& value)
{
    if (mode != json_archive_read) return node.Archive(mode, value);
    double read = 0.0;
    if (!node.Archive(mode, read) || !std::isfinite(read)) return false;
    value = read;
    return true;
}

// {"x", "y"}, each coordinate read on its own as Point2d's archive does.
bool ArchiveCentre(json_value& node, json_archive_mode mode, Point2d& p)
{
    if (mode != json_archive_read) return node.Archive(mode, p);
    const bool x = ArchiveFinite(Member(node, mode, "x"), mode, p.x);
    const bool y = ArchiveFinite(Member(node, mode, "y"), mode, p.y);
    return x && y;
}

bool AllFinite(const CPolylinef& profile)
{
    for (const Pointf& q : profile.points_) {
        if (!IsFinite(q)) return false;
    }
    return true;
}

// One profile; false for an element that is not an array of points with
// three finite coordinates each (a float beyond its range reads as an
// infinity).
bool ReadProfile(json_value& node, CPolylinef& profile)
{
    try {
        return ArchiveJson(node, json_archive_read, profile) && AllFinite(profile);
    } catch (const json_archive_error&) {
        return false;  // a coordinate missing or not a number
    }
}

bool ArchiveType(json_value& node, json_archive_mode mode, HoleType& type)
{
    int value = static_cast<int>(type);
    if (!node.Archive(mode, value)) return false;
    if (mode != json_archive_read) return true;
    if (value < 0 || value > 3) return false;
    type = static_cast<HoleType>(value);
    return true;
}

bool ArchiveProfiles(json_value& node, json_archive_mode mode, std::vector<CPolylinef>& profiles)
{
    if (mode != json_archive_read) {
        node.SetArray();
        for (CPolylinef& profile : profiles) {
            auto element = std::make_unique<json_value>();
            ArchiveJson(*element, mode, profile);
            node.Append(std::move(element));
        }
        return true;
    }
    profiles.clear();
    if (!node.IsArray()) return false;
    for (int i = 0; i < node.Size(); ++i) {
        CPolylinef profile;
        if (!ReadProfile(node.At(i), profile)) return false;
        profiles.push_back(std::move(profile));
    }
    return true;
}

}  // namespace

bool ArchiveJson(json_value& node, json_archive_mode mode, hole& h)
{
    bool ok = ArchiveCentre(Member(node, mode, "p"), mode, h.p);
    ok = ArchiveFinite(Member(node, mode, "zmin"), mode, h.zmin) && ok;
    ok = ArchiveFinite(Member(node, mode, "zmax"), mode, h.zmax) && ok;
    ok = ArchiveFinite(Member(node, mode, "diameter"), mode, h.diameter) && ok;
    ok = Member(node, mode, "emabled").Archive(mode, h.enabled) && ok;
    ok = ArchiveType(Member(node, mode, "type"), mode, h.type) && ok;
    ok = ArchiveProfiles(Member(node, mode, "profiles"), mode, h.profiles) && ok;
    return ok;
}

namespace {

// Radial acceptance about centre: the largest and smallest XY distances of
// the loop's points from it differ by no more than the tolerance, or by
// less than 2 % of their sum. On acceptance out gets the centre, the
// diameter (the two distances added), the box's lowest and highest z and
// the loop as a further profile.
bool AcceptRound(hole& out, const CPolylinef& loop, const BoundingBox& box, const Point2d& centre,
                 double tolerance)
{
    double rmin = 0.0;
    double rmax = 0.0;
    for (int i = 0; i < loop.Size(); ++i) {
        const double r = std::hypot(loop[i].x - centre.x, loop[i].y - centre.y);
        if (i == 0 || r < rmin) rmin = r;
        if (i == 0 || r > rmax) rmax = r;
    }
    const double d = std::abs(rmax - rmin);
    if (!(tolerance >= d || d / (rmax + rmin) < 0.02)) return false;
    out.p = centre;
    out.diameter = rmin + rmax;
    out.zmin = box.min.z;
    out.zmax = box.max.z;
    out.profiles.push_back(loop);
    return true;
}

// The centre of the circle through a, b and c in XY; false when two of the
// points coincide or the chords ab and bc have slopes within 1e-9 of each
// other (both upright counts as equal).
bool CircleCentre(const Point2d& a, const Point2d& b, const Point2d& c, Point2d& centre)
{
    const double ux = b.x - a.x;
    const double uy = b.y - a.y;
    const double vx = c.x - b.x;
    const double vy = c.y - b.y;
    if ((ux == 0.0 && uy == 0.0) || (vx == 0.0 && vy == 0.0) || (a.x == c.x && a.y == c.y)) return false;
    if (ux == 0.0 && vx == 0.0) return false;
    if (ux != 0.0 && vx != 0.0 && std::abs(uy / ux - vy / vx) <= 1e-9) return false;
    // The centre is equidistant from the three points:
    //   2 (b - a) . q = |b|^2 - |a|^2,  2 (c - b) . q = |c|^2 - |b|^2,
    // solved by Cramer's rule; the determinant is twice the cross product
    // of the two chords.
    const double det = 2.0 * (ux * vy - uy * vx);
    if (det == 0.0) return false;
    const double e = (b.x * b.x + b.y * b.y) - (a.x * a.x + a.y * a.y);
    const double f = (c.x * c.x + c.y * c.y) - (b.x * b.x + b.y * b.y);
    centre = Point2d((e * vy - f * uy) / det, (ux * f - vx * e) / det);
    return std::isfinite(centre.x) && std::isfinite(centre.y);
}

}  // namespace

bool FitHoleToLoop(hole& out, const CPolylinef& loop, double tolerance, int minPoints)
{
    if (loop.Size() < minPoints) return false;
    const BoundingBox box = loop.GetBoundingBox();
    const Point size = box.Size();
    if (std::abs(size.x - size.y) > 20.0 * tolerance) return false;
    const Point2d centre((box.min.x + box.max.x) / 2.0, (box.min.y + box.max.y) / 2.0);
    return AcceptRound(out, loop, box, centre, tolerance);
}

bool FitHoleThreePoints(hole& out, const CPolylinef& loop, double tolerance, int minPoints)
{
    const int n = loop.Size();
    if (n < std::max(minPoints, 10)) return false;
    auto xy = [&loop](int i) { return Point2d(loop[i].x, loop[i].y); };
    Point2d centre;
    if (!CircleCentre(xy(1), xy(n / 2), xy(n - 2), centre)) return false;
    return AcceptRound(out, loop, loop.GetBoundingBox(), centre, tolerance);
}

void AbsorbHole(hole& keep, const hole& other)
{
    keep.zmin = std::min({keep.zmin, other.zmin, other.zmax});
    keep.zmax = std::max({keep.zmax, other.zmax, other.zmin});
    keep.profiles.insert(keep.profiles.end(), other.profiles.begin(), other.profiles.end());
}

bool MergeHoles(std::vector<hole>& holes, double tolerance)
{
    auto sameBore = [tolerance](const hole& a, const hole& b) {
        return a.p.Distance(b.p) <= tolerance && std::abs(a.diameter - b.diameter) <= tolerance;
    };
    for (std::size_t i = 0; i < holes.size(); ++i) {
        std::size_t j = 0;
        while (j < holes.size()) {
            if (j == i || !sameBore(holes[i], holes[j])) {
                ++j;
                continue;
            }
            AbsorbHole(holes[i], holes[j]);
            holes.erase(holes.begin() + static_cast<std::ptrdiff_t>(j));
            if (j < i) --i;
            j = 0;  // hole i is compared with every hole again
        }
    }
    return true;
}
