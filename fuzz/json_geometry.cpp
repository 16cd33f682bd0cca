// Typed reads of any JSON document, as the program's records make them:
// every node (the root, its members and elements, and theirs) is read as
// each scalar, each point kind, a box, a face and each polyline kind, by the
// two-way Archive members and by the lenient readers. Reading never changes
// the document; a failed read keeps what its contract says it keeps; a
// coordinate that cannot be read throws json_archive_error and nothing else.
#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/face.h"
#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/point.h"
#include "rv/point2d.h"
#include "rv/pointf.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"

#include "fuzz_json.h"

#include <cstring>
#include <vector>

namespace {

constexpr json_archive_mode kRead = json_archive_read;

template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ReadScalars(json_value& node)
{
    double d = 0.0;
    node.Archive(kRead, d);
    try {
        float f = 0.0f;
        node.Archive(kRead, f);
    } catch (const json_archive_error& e) {
        FuzzCheck(e.Message() == L"Cannot Read Double");
    }
    int i = 5;
    if (!node.Archive(kRead, i)) FuzzCheck(i == 5);
    unsigned u = 5;
    if (!node.Archive(kRead, u)) FuzzCheck(u == 5);
    unsigned char c = 5;
    if (!node.Archive(kRead, c)) FuzzCheck(c == 5);
    bool b = true;
    if (!node.Archive(kRead, b)) FuzzCheck(b);
    std::string s;
    FuzzCheck(node.Archive(kRead, s) == node.IsString());
    std::wstring w;
    FuzzCheck(node.Archive(kRead, w) == node.IsString());
    Dimension length = Dimension::MM(3.5);
    if (!node.Archive(kRead, length)) FuzzCheck(length.IsMM() && length.GetValue() == 3.5);
    int flag = 7;
    node.ArchiveIntAsBool(kRead, flag);
    FuzzCheck(flag == 0 || flag == 1);
    node.ArchiveCheck(kRead, 3);
    node.ArchiveCheck(kRead, "rivelto");
    FuzzCheck(node.ArchiveArray(kRead) == node.IsArray());
    std::string bytes;
    FuzzCheck(node.ArchiveBase64(kRead, bytes) == node.IsString());
    std::vector<char> byteVector;
    FuzzCheck(node.ArchiveBase64(kRead, byteVector) == node.IsString());
}

void ReadPoints(json_value& node)
{
    Point p(1, 2, 3);
    node.Archive(kRead, p);
    Point2d p2(1, 2);
    node.Archive(kRead, p2);
    try {
        Pointf pf(1, 2, 3);
        node.Archive(kRead, pf);
    } catch (const json_archive_error&) {
    }

    BoundingBox box(Point(-1, -2, -3), Point(4, 5, 6));
    const BoundingBox boxBefore = box;
    if (!node.Archive(kRead, box)) FuzzCheck(SameBits(box.min, boxBefore.min) && SameBits(box.max, boxBefore.max));

    try {
        CFace face(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1));
        const CFace faceBefore = face;
        const bool ok = node.Archive(kRead, face);
        if (!node.IsArray() || node.Size() < 4) {
            FuzzCheck(!ok && SameBits(face.p1, faceBefore.p1) && SameBits(face.normal, faceBefore.normal));
        }
    } catch (const json_archive_error&) {
    }

    // The lenient readers.
    Point q(1, 2, 3);
    const bool pointOk = node.GetPoint(q);
    if (!node.IsArray() && !node.IsObject()) FuzzCheck(!pointOk && q.x == 1 && q.y == 2 && q.z == 3);
    else if (!pointOk) FuzzCheck(q.x == 0 && q.y == 0 && q.z == 0);
    Pointf qf(1, 2, 3);
    node.GetPoint(qf);
    Point qa(1, 2, 3);
    FuzzCheck(!node.GetPointFromArray(qa) || node.IsArray());
    BoundingBox lenient;
    FuzzCheck(!node.GetBoundingBox(lenient) || node.IsObject());
    CPolylinef lenientLine;
    const bool lineOk = node.GetPolyline(lenientLine);
    FuzzCheck(lineOk == node.IsArray());
    FuzzCheck(lenientLine.Size() <= node.Size());
}

// Reads node as a polyline of the kind Line; the result and the points kept follow the
// contract of ArchiveJson.
template <class Line>
void ReadLine(json_value& node)
{
    Line line;
    bool ok = false;
    try {
        ok = ArchiveJson(node, kRead, line);
    } catch (const json_archive_error&) {
        FuzzCheck(line.Size() < node.Size());
        return;
    }
    if (ok) FuzzCheck(node.IsArray() && line.Size() == node.Size());
    else FuzzCheck(line.Size() < node.Size() || line.Size() == 0);
}

void ReadNode(json_value& node)
{
    ReadScalars(node);
    ReadPoints(node);
    ReadLine<CPolyline>(node);
    ReadLine<CPolylinef>(node);
    ReadLine<CPolyline2d>(node);
    std::vector<Point> points;
    ArchiveJson(node, kRead, points);
}

// Reads node and its descendants down to depth levels below it.
void ReadTree(json_value& node, int depth)
{
    ReadNode(node);
    if (depth == 0) return;
    for (int i = 0; i < node.Size(); ++i) ReadTree(node.At(i), depth - 1);
    for (int i = 0; i < node.MemberCount(); ++i) {
        const std::string name = node.GetMemberName(i);
        FuzzCheck(node.HasMember(name));
        ReadTree(node[name], depth - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    json_value document;
    if (!ParseFuzzJson(bytes, size, document)) return 0;
    const std::string before = FuzzCompact(document);
    ReadTree(document, 3);
    FuzzCheck(FuzzCompact(document) == before);
    return 0;
}
