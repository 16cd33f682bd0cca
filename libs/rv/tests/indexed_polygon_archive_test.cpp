/*
 * Writes small meshes to a binary archive, then checks the bytes, the mesh read back and how
 * reading and writing fail. Sample supplies a mesh with known counts and Write turns it into a
 * byte string, which the tests read whole, cut short or with a field changed. An archive holds the
 * kind, the vertex count, 12 bytes a vertex, the triangle count, 36 bytes a triangle and a CRC,
 * and the offsets used below are sums of those sizes. Patched recomputes the CRC after a change,
 * and FailingArchive plays an output that runs out of room.
 */
#include "rv/archive.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"

#include <gtest/gtest.h>

#include <cstring>

namespace indexed_polygon_archive_test {

namespace {

// The third face collapses to a point and is dropped, but its corner stays as vertex 4, the unused
// one. Vertices are numbered by first appearance, so (1, 1, 0.5) is 3 and (-1, 0.25, -3.5) is 5.
// Offsets and patched values in the tests depend on this numbering.
std::unique_ptr<rvIndexedPolygonObject> Sample(MeshKind kind)
{
    // Six vertices (one unused) and three triangles with distinct normals.
    return rvIndexedPolygonObject::Build({CFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
                                          CFace({1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}, {0.1, 0.2, 0.97}),
                                          CFace({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {1, 0, 0}),
                                          CFace({0, 0, 0}, {0, 1, 0}, {-1, 0.25, -3.5}, {-1, 0, 0})},
                                         kind);
}

std::string Write(const rvIndexedPolygonObject& mesh)
{
    rv::archive_buffer_out out;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_TRUE(mesh.WriteArchive(out));
    return out.GetBuffer();
}

void ExpectSame(const rvIndexedPolygonObject& a, const rvIndexedPolygonObject& b)
{
    // The loops below index both meshes by the counts of a, so a difference in size has to stop
    // here. The assertion leaves just this function; the calling test goes on.
    ASSERT_EQ(a.VertexCount(), b.VertexCount());
    ASSERT_EQ(a.TriangleCount(), b.TriangleCount());
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.IsEmpty(), b.IsEmpty());
    for (int i = 0; i < static_cast<int>(a.VertexCount()); ++i) {
        Pointf p, q;
        a.GetVertex(i, p);
        b.GetVertex(i, q);
        EXPECT_TRUE(p.IsEqualExact(q)) << i;
    }
    for (int i = 0; i < static_cast<int>(a.TriangleCount()); ++i) {
        const CFace s = a.GetTriangle(i), t = b.GetTriangle(i);
        EXPECT_TRUE(s.p1.IsEqualExact(t.p1) && s.p2.IsEqualExact(t.p2) && s.p3.IsEqualExact(t.p3) &&
                    s.normal.IsEqualExact(t.normal))
            << i;
    }
}

TEST(IndexedPolygonArchive, RoundTripAndLayout)
{
    for (const MeshKind kind : {MeshKind::Part, MeshKind::Tab, MeshKind::Cap}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto mesh = Sample(kind);
        ASSERT_EQ(mesh->VertexCount(), 6u);
        ASSERT_EQ(mesh->TriangleCount(), 3u);
        const std::string bytes = Write(*mesh);
        // Kind, V, vertices, T, triangle records, CRC.
        EXPECT_EQ(bytes.size(), 4 + 4 + 12 * 6 + 4 + 36 * 3 + 4u);
        std::int32_t flag;
        std::uint32_t v, t, index;
        float x;
        double nz;
        std::memcpy(&flag, &bytes[0], 4);
        std::memcpy(&v, &bytes[4], 4);
        std::memcpy(&x, &bytes[8 + 12 * 5], 4);  // x of vertex 5: (-1, 0.25, -3.5)
        std::memcpy(&t, &bytes[8 + 72], 4);
        std::memcpy(&index, &bytes[8 + 72 + 4 + 36 + 8], 4);  // corner 2 of triangle 1
        // Three indices take 12 bytes, then x and y of the normal 8 each, which puts z at offset
        // 148. That is not a multiple of 8, so the double is copied out rather than read through a
        // pointer.
        std::memcpy(&nz, &bytes[8 + 72 + 4 + 36 + 12 + 16], 8);
        EXPECT_EQ(flag, static_cast<int>(kind));
        EXPECT_EQ(v, 6u);
        EXPECT_EQ(x, -1.0f);
        EXPECT_EQ(t, 3u);
        EXPECT_EQ(index, 2u);
        // The normal is held as float and widened when written, so a comparison with the double
        // 0.97 would fail.
        EXPECT_EQ(nz, static_cast<double>(0.97f));

        rv::archive_buffer_in in(bytes);
        auto back = rvIndexedPolygonObject::ReadArchive(in);
        ASSERT_NE(back, nullptr);
        ExpectSame(*mesh, *back);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(IndexedPolygonArchive, EmptyMeshesRoundTrip)
{
    auto built = rvIndexedPolygonObject::Build({}, MeshKind::Tab);
    const std::string bytes = Write(*built);
    EXPECT_EQ(bytes.size(), 16u);
    rv::archive_buffer_in in(bytes);
    auto back = rvIndexedPolygonObject::ReadArchive(in);
    ASSERT_NE(back, nullptr);
    // A mesh built from no faces is not empty in the sense of IsEmpty, while a default-constructed
    // one is. The archive has to keep that difference.
    EXPECT_FALSE(back->IsEmpty());
    EXPECT_TRUE(back->IsMarked());
    EXPECT_EQ(back->VertexCount(), 0u);
}

// A record of a kind it does not know (only a marker was kept once, set for
// tabs) reads as a tab.
TEST(IndexedPolygonArchive, AnyOtherNonZeroKindIsATab)
{
    std::string bytes = Write(*Sample(MeshKind::Part));
    bytes[0] = 7;
    // The CRC covers the marker: fix the record's CRC for the changed byte.
    rv::archive_buffer_out redo;
    redo.WriteBytes(bytes.size() - 4, bytes.data());
    redo.WriteCRC();
    rv::archive_buffer_in in(redo.GetBuffer());
    auto back = rvIndexedPolygonObject::ReadArchive(in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetKind(), MeshKind::Tab);
}

TEST(IndexedPolygonArchive, EveryTruncationFailsCleanly)
{
    const std::string bytes = Write(*Sample(MeshKind::Tab));
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        rv::archive_buffer_in in(bytes.substr(0, length));
        EXPECT_EQ(rvIndexedPolygonObject::ReadArchive(in), nullptr);

        rv::archive_buffer_in again(bytes.substr(0, length));
        rvIndexedPolygonObject mesh;
        EXPECT_FALSE(mesh.Read(again));
        // Much may have been read before the cut: at length 100 the six vertices and the triangle
        // count are complete. None of it may stay in the mesh.
        EXPECT_TRUE(mesh.IsEmpty());
        EXPECT_EQ(mesh.VertexCount(), 0u);
        EXPECT_EQ(mesh.TriangleCount(), 0u);
    }
}

// Rewrites one 4-byte field and recomputes the CRC record, so that only the
// field's own check can reject the archive.
std::string Patched(std::string bytes, std::size_t offset, std::uint32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
    rv::archive_buffer_out redo;
    redo.WriteBytes(bytes.size() - 4, bytes.data());
    redo.WriteCRC();
    return redo.GetBuffer();
}

TEST(IndexedPolygonArchive, DamagedCountsIndicesAndCrcAreRejected)
{
    const std::string good = Write(*Sample(MeshKind::Part));
    const std::size_t vCount = 4, tCount = 8 + 72, firstIndex = tCount + 4;
    struct Case {
        const char* why;
        std::string bytes;
    };
    std::string flipped = good;
    // Byte 20 belongs to x of vertex 1 (8 + 12). The counts and indices stay valid, so it is the
    // CRC that gives the change away.
    flipped[20] ^= 0x01;  // a vertex bit, CRC left as it was
    // A wrong vertex count shifts what follows: with 5, the word at 8 + 60 = 68 is taken as the
    // triangle count, but it is x of vertex 5, and -1.0f is 0xBF800000 as an integer. Valid
    // indices are 0 to 5, so 6 is the first one out of range. Corner 0 of the first triangle is 0,
    // so a 0 in corner 1 repeats it.
    const Case cases[] = {
        {"vertex count too large", Patched(good, vCount, 7)},
        {"vertex count huge", Patched(good, vCount, 0xFFFFFFFFu)},
        {"vertex count too small", Patched(good, vCount, 5)},
        {"triangle count too large", Patched(good, tCount, 4)},
        {"triangle count huge", Patched(good, tCount, 0xFFFFFFFFu)},
        {"triangle count too small", Patched(good, tCount, 2)},
        {"index equal to the vertex count", Patched(good, firstIndex, 6)},
        {"index far beyond", Patched(good, firstIndex + 4, 0x80000000u)},
        {"repeated index", Patched(good, firstIndex + 4, 0)},
        {"CRC mismatch", flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rv::archive_buffer_in in(c.bytes);
        EXPECT_EQ(rvIndexedPolygonObject::ReadArchive(in), nullptr);
    }
}

// An output archive that stops being good after a number of bytes, as a
// full disk does.
class FailingArchive : public rv::archive_out {
public:
    explicit FailingArchive(std::size_t room) : room_(room) {}
    bool Good() const override { return good_; }
    bool WriteByte(unsigned char v) override { return WriteBytes(1, &v); }
    bool WriteInt(std::int32_t v) override { return WriteBytes(4, &v); }
    bool WriteInt2(std::uint32_t v) override { return WriteBytes(4, &v); }
    bool WriteFloat(float v) override { return WriteBytes(4, &v); }
    bool WriteDouble(double v) override { return WriteBytes(8, &v); }
    bool WriteString(const std::string& v) override { return WriteBytes(v.size(), v.data()); }
    // A write that does not fit is refused whole, and good_ stays false, so a later, smaller write
    // fails too. The data is ignored; the tests need just the sizes.
    bool WriteBytes(std::size_t count, const void*) override
    {
        if (count > room_) good_ = false;
        if (!good_) return false;
        room_ -= count;
        written += count;
        return true;
    }
    bool WriteCRC() override { return WriteInt(0); }
    std::size_t written = 0;

private:
    std::size_t room_;
    bool good_ = true;
};

TEST(IndexedPolygonArchive, AStreamThatFailsInTheVerticesGetsNothingMore)
{
    auto mesh = Sample(MeshKind::Part);
    FailingArchive full(20);  // marker and count fit, the 72 bytes of vertices do not
    EXPECT_FALSE(mesh->WriteArchive(full));
    // After the 8 bytes there is still room for 12, a whole vertex. The count stays at 8 because
    // the vertices arrive in a larger block, which is refused as one.
    EXPECT_EQ(full.written, 8u);

    FailingArchive late(8 + 72 + 4 + 36);  // fails in the triangle records
    EXPECT_FALSE(mesh->WriteArchive(late));
    FailingArchive enough(1000);
    EXPECT_TRUE(mesh->WriteArchive(enough));
    EXPECT_EQ(enough.written, 8 + 72 + 4 + 108 + 4u);
}

}  // namespace

}  // namespace indexed_polygon_archive_test
