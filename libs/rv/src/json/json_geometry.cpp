// Points, boxes and faces in JSON: the two-way Archive members, the lenient
// one-way readers and the writers of the shared shapes.
#include "rv/json_geometry.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "json_float.h"
#include "json_reading.h"
#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/json_value.h"
#include "rv/point.h"

using rv::json_detail::Reading;

namespace {

constexpr const char* kAxes[3] = {"x", "y", "z"};

// Reads through Get so that reading never changes the document: a node that
// is not an object simply has no coordinates. Every coordinate is attempted.
bool ReadPoint(const json_value& node, Point& p)
{
    bool ok = true;
    double* coordinates[3] = {&p.x, &p.y, &p.z};
    for (int i = 0; i < 3; ++i) ok = node.Get(kAxes[i]).GetDouble(*coordinates[i], true) && ok;
    return ok;
}

bool ReadPoint(const json_value& node, Point2d& p)
{
    const bool okX = node.Get("x").GetDouble(p.x, true);
    const bool okY = node.Get("y").GetDouble(p.y, true);
    return okX && okY;
}

// Throws json_archive_error at the first coordinate that does not read; the
// ones before it are stored.
void ReadPoint(const json_value& node, Pointf& p)
{
    float* coordinates[3] = {&p.x, &p.y, &p.z};
    for (int i = 0; i < 3; ++i) {
        double d = 0.0;
        if (!node.Get(kAxes[i]).GetDouble(d, true)) throw json_archive_error(L"Cannot Read Double");
        *coordinates[i] = rv::json_detail::NarrowToFloat(d);
    }
}

void WritePoint(json_value& node, double x, double y, double z)
{
    node["x"].SetDouble(x);
    node["y"].SetDouble(y);
    node["z"].SetDouble(z);
}

// Each coordinate as the float's own shortest text.
void WritePoint(json_value& node, const Pointf& p)
{
    node["x"].SetFloat(p.x);
    node["y"].SetFloat(p.y);
    node["z"].SetFloat(p.z);
}

// The lenient reading of one coordinate set: all attempted, all or nothing.
bool ReadCoordinates(const json_value& x, const json_value& y, const json_value& z, Point& p)
{
    double v[3] = {0.0, 0.0, 0.0};
    const bool okX = x.GetDouble(v[0], true);
    const bool okY = y.GetDouble(v[1], true);
    const bool okZ = z.GetDouble(v[2], true);
    if (okX && okY && okZ) {
        p = Point(v[0], v[1], v[2]);
        return true;
    }
    p = Point();
    return false;
}

Pointf NarrowPoint(const Point& p)
{
    using rv::json_detail::NarrowToFloat;
    return Pointf(NarrowToFloat(p.x), NarrowToFloat(p.y), NarrowToFloat(p.z));
}

template <class P>
bool ArchivePoints(json_value& node, json_archive_mode mode, std::vector<P>& points)
{
    if (!Reading(mode)) {
        node.ArchiveArray(mode);
        node.Reserve(static_cast<int>(points.size()));
        for (P& p : points) {
            auto element = std::make_unique<json_value>();
            element->Archive(mode, p);
            node.Append(std::move(element));
        }
        return true;
    }
    const bool isArray = node.IsArray();
    points.clear();
    const json_value& source = node;
    const int n = source.Size();
    for (int i = 0; i < n; ++i) {
        P p{};
        if constexpr (std::is_same_v<P, Pointf>) {
            ReadPoint(source.At(i), p);  // throws on failure
        } else {
            if (!ReadPoint(source.At(i), p)) return false;
        }
        points.push_back(p);
    }
    return isArray;
}

}  // namespace

bool json_value::Archive(json_archive_mode mode, Point& value)
{
    if (Reading(mode)) return ReadPoint(*this, value);
    WritePoint(*this, value.x, value.y, value.z);
    return true;
}

bool json_value::Archive(json_archive_mode mode, Pointf& value)
{
    if (Reading(mode)) {
        ReadPoint(*this, value);
        return true;
    }
    WritePoint(*this, value);
    return true;
}

bool json_value::Archive(json_archive_mode mode, Point2d& value)
{
    if (Reading(mode)) return ReadPoint(*this, value);
    (*this)["x"].SetDouble(value.x);
    (*this)["y"].SetDouble(value.y);
    return true;
}

bool json_value::Archive(json_archive_mode mode, BoundingBox& value)
{
    if (Reading(mode)) {
        Point lo = value.min;
        Point hi = value.max;
        const bool okMin = ReadPoint(Get("min"), lo);
        const bool okMax = ReadPoint(Get("max"), hi);
        if (!okMin || !okMax) return false;
        value = BoundingBox(lo, hi);
        return true;
    }
    (*this)["min"].Archive(mode, value.min);
    (*this)["max"].Archive(mode, value.max);
    return true;
}

bool json_value::Archive(json_archive_mode mode, CFace& value)
{
    const bool isArray = ArchiveArray(mode);
    std::vector<Pointf> corners = {value.p1, value.p2, value.p3, value.normal};
    bool ok = ArchiveJson(*this, mode, corners) && isArray;
    if (Reading(mode)) {
        if (corners.size() < 4) return false;
        value = CFace(Point(corners[0]), Point(corners[1]), Point(corners[2]), Point(corners[3]));
    }
    return ok;
}

bool json_value::GetPointFromArray(Point& out) const
{
    if (!IsArray()) return false;
    static const json_value missing;
    const int n = Size();
    return ReadCoordinates(n > 0 ? At(0) : missing, n > 1 ? At(1) : missing, n > 2 ? At(2) : missing, out);
}

bool json_value::GetPointFromArray(Pointf& out) const
{
    if (!IsArray()) return false;
    Point p;
    const bool ok = GetPointFromArray(p);
    out = NarrowPoint(p);
    return ok;
}

bool json_value::GetPoint(Point& out) const
{
    if (IsArray()) return GetPointFromArray(out);
    if (!IsObject()) return false;
    return ReadCoordinates(Get("x"), Get("y"), Get("z"), out);
}

bool json_value::GetPoint(Pointf& out) const
{
    if (!IsArray() && !IsObject()) return false;
    Point p;
    const bool ok = GetPoint(p);
    out = NarrowPoint(p);
    return ok;
}

bool json_value::GetBoundingBox(BoundingBox& out) const
{
    if (!IsObject()) return false;
    Point lo;
    Point hi;
    const bool okMin = Get("min").GetPoint(lo);
    const bool okMax = Get("max").GetPoint(hi);
    out = BoundingBox(lo, hi);
    return okMin && okMax;
}

json_value ToJSON(const Point& p)
{
    json_value v;
    WritePoint(v, p.x, p.y, p.z);
    return v;
}

json_value ToJSON(const Pointf& p)
{
    json_value v;
    WritePoint(v, p);
    return v;
}

json_value ToJSON(const Point2d& p)
{
    json_value v;
    v["x"].SetDouble(p.x);
    v["y"].SetDouble(p.y);
    return v;
}

json_value ToJSON(const BoundingBox& box)
{
    json_value v;
    v.SetMember("min", std::make_unique<json_value>(ToJSON(box.min)));
    v.SetMember("max", std::make_unique<json_value>(ToJSON(box.max)));
    return v;
}

json_value ToJSON(const CFace& face, double scale)
{
    json_value v = json_value::MakeArray();
    v.Reserve(4);
    for (int i = 0; i < 3; ++i) {
        Pointf corner = face.Vertex(i);
        corner *= scale;
        v.Append(std::make_unique<json_value>(ToJSON(corner)));
    }
    v.Append(std::make_unique<json_value>(ToJSON(face.normal)));
    return v;
}

bool ArchiveJson(json_value& node, json_archive_mode mode, std::vector<Point>& points)
{
    return ArchivePoints(node, mode, points);
}

bool ArchiveJson(json_value& node, json_archive_mode mode, std::vector<Pointf>& points)
{
    return ArchivePoints(node, mode, points);
}

bool ArchiveJson(json_value& node, json_archive_mode mode, std::vector<Point2d>& points)
{
    return ArchivePoints(node, mode, points);
}
