// The binary archive record of a mesh.
#include "rv/indexed_polygon_object.h"

#include "rv/archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the archive holds values in memory order");

namespace {

// Bytes of one triangle record: three uint32 indices, three float64.
constexpr std::size_t kFaceBytes = 3 * 4 + 3 * 8;
// Records and floats are read in pieces of this many, so that a damaged
// count reads into the end of the data before it can cause a large
// allocation: what is allocated never exceeds twice what was read, plus a
// piece.
constexpr std::size_t kPiece = 1024;

}  // namespace

bool rvIndexedPolygonObject::WriteArchive(rv::archive_out& ar) const
{
    ar << static_cast<std::int32_t>(kind_) << vertexCount_;
    if (vertexCount_ > 0) ar.WriteBytes(vertices_.size() * sizeof(float), vertices_.data());
    if (!ar.Good()) return false;

    ar << triangleCount_;
    constexpr std::size_t perBuffer = kPiece;
    unsigned char buffer[perBuffer * kFaceBytes];
    for (std::size_t first = 0; first < triangleCount_; first += perBuffer) {
        const std::size_t count = std::min<std::size_t>(perBuffer, triangleCount_ - first);
        unsigned char* out = buffer;
        for (std::size_t i = first; i < first + count; ++i) {
            std::memcpy(out, &indices_[3 * i], 12);
            const double normal[3] = {normals_[i].x, normals_[i].y, normals_[i].z};
            std::memcpy(out + 12, normal, 24);
            out += kFaceBytes;
        }
        ar.WriteBytes(count * kFaceBytes, buffer);
    }
    ar.WriteCRC();
    return ar.Good();
}

bool rvIndexedPolygonObject::Read(rv::archive_in& ar)
{
    // Everything is read into locals and moved in only when the whole record
    // and its CRC check out.
    const auto fail = [this] {
        Clear();
        return false;
    };

    std::int32_t kind = 0;
    std::uint32_t vertexCount = 0;
    if (!ar.ReadInt(kind) || !ar.ReadInt2(vertexCount) || !ar.Good()) return fail();
    kind_ = kind == 0 ? MeshKind::Part
                      : (kind == static_cast<std::int32_t>(MeshKind::Cap) ? MeshKind::Cap : MeshKind::Tab);

    rv::platform::LargePageVector<float> vertices;
    const std::size_t floatCount = 3 * std::size_t{vertexCount};
    while (vertices.size() < floatCount) {
        const std::size_t have = vertices.size();
        const std::size_t piece = std::min(kPiece, floatCount - have);
        vertices.resize(have + piece);
        if (!ar.ReadBytes(piece * sizeof(float), vertices.data() + have)) return fail();
    }
    if (!ar.Good()) return fail();

    std::uint32_t triangleCount = 0;
    if (!ar.ReadInt2(triangleCount)) return fail();
    rv::platform::LargePageVector<std::uint32_t> indices;
    rv::platform::LargePageVector<Point> normals;
    std::vector<unsigned char> records;
    while (normals.size() < triangleCount) {
        const std::size_t piece = std::min<std::size_t>(kPiece, triangleCount - normals.size());
        records.resize(piece * kFaceBytes);
        if (!ar.ReadBytes(records.size(), records.data())) return fail();
        for (std::size_t r = 0; r < piece; ++r) {
            const unsigned char* in = &records[r * kFaceBytes];
            std::uint32_t t[3];
            double n[3];
            std::memcpy(t, in, 12);
            std::memcpy(n, in + 12, 24);
            if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) return fail();
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return fail();
            indices.insert(indices.end(), t, t + 3);
            normals.emplace_back(n[0], n[1], n[2]);
        }
    }
    if (!ar.Good() || !ar.CheckCRC()) return fail();

    indexed_ = true;
    vertexCount_ = vertexCount;
    vertices_ = std::move(vertices);
    triangleCount_ = triangleCount;
    indices_ = std::move(indices);
    normals_ = std::move(normals);
    return true;
}

std::unique_ptr<rvIndexedPolygonObject> rvIndexedPolygonObject::ReadArchive(rv::archive_in& ar)
{
    auto mesh = std::make_unique<rvIndexedPolygonObject>();
    if (!mesh->Read(ar) || !ar.Good()) return nullptr;
    return mesh;
}
