// The polygon model of a mesh file: one object per group with faces, its
// polylines as edges; files that give no object are refused.
#include <gtest/gtest.h>

#include <string>

#include "rivelto/msf_model.h"
#include "rivelto/msf_reader.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "support/reader_files.h"

namespace msf_model_test {

namespace {

using rivelto_test::ScratchFolder;

// Vertices 1-4: a unit square's corners; 5: a copy of vertex 1; 6: the
// middle of the edge from 1 to 2.
const std::string kVertices = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 0\nv 0.5 0 0\n";

TEST(MsfModel, GroupsWithFacesBecomeObjects)
{
    ScratchFolder folder;
    const std::string path = folder.Write("part.msf", kVertices +
                                                          "g plate\nf 1 2 3\nf 1 3 4\nl 1 2 3 4 1\nl 1 2 3 4 5\n"
                                                          "g outline\nl 1 2 3\n"
                                                          "g lid\nf 4 3 1\nf 1 6 2\n");
    const auto model = LoadMsfModel(path);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetObjectCount(), 2);  // "DEFAULT" and "outline" have no faces

    const auto plate = model->GetObject(0);
    EXPECT_EQ(plate->GetKind(), rvPolygonObject::kPlain);
    ASSERT_EQ(plate->TriangleCount(), 2);
    Pointf a, b, c;
    plate->GetTriangleCorners(1, a, b, c);
    EXPECT_TRUE(a.IsEqualExact({0, 0, 0}) && b.IsEqualExact({1, 1, 0}) && c.IsEqualExact({0, 1, 0}));
    EXPECT_TRUE(plate->GetTriangleNormal(0).IsEqualExact({0, 0, 1}));  // (c − b) × (a − b), unit
    // The loop that returns to its first index is closed; the one that ends
    // on another vertex at the same place is open.
    ASSERT_EQ(plate->GetClosedLoops().size(), 1u);
    EXPECT_EQ(plate->GetClosedLoops()[0].Size(), 5);
    ASSERT_EQ(plate->GetOpenChains().size(), 1u);
    EXPECT_EQ(plate->GetOpenChains()[0].Size(), 5);

    const auto lid = model->GetObject(1);
    ASSERT_EQ(lid->TriangleCount(), 2);
    EXPECT_TRUE(lid->GetTriangleNormal(0).IsEqualExact({0, 0, -1}));
    // Three corners on a line: the zero normal, handed on as it is.
    EXPECT_TRUE(lid->GetTriangleNormal(1).IsEqualExact({0, 0, 0}));
    EXPECT_TRUE(lid->GetClosedLoops().empty());
    EXPECT_TRUE(lid->GetOpenChains().empty());
}

TEST(MsfModel, FilesWithoutAGroupOfFacesGiveNoModel)
{
    EXPECT_STREQ(kNoGeometryMessage, "The file contained no geometry");
    ScratchFolder folder;
    struct Case {
        const char* why;
        std::string path;
    };
    const Case cases[] = {
        {"a missing file", folder.File("missing.msf")},
        {"a folder", folder.Path()},
        {"an empty file", folder.Write("empty.msf", "")},
        {"vertices and polylines only", folder.Write("lines.msf", kVertices + "l 1 2 3\ng edges\nl 2 3 4 2\n")},
        {"faces naming no vertex", folder.Write("dangling.msf", "f 1 2 3\n")},
        {"not a mesh file", folder.Write("drawing.msf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(LoadMsfModel(c.path), nullptr);
    }
    // Built from a mesh without faces, the model is empty.
    MsfMesh mesh;
    ASSERT_TRUE(ReadMsfFile(mesh, folder.Write("lines2.msf", kVertices + "l 1 2 3\n")));
    EXPECT_TRUE(MakeMsfModel(mesh)->IsEmpty());
}

}  // namespace

}  // namespace msf_model_test
