#include "rivelto/ascii_stl_loader.h"

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/str.h"
#include "support/mesh_soups.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ascii_stl_loader_test {

namespace {

using rivelto::test::PlateWithHoles;
using rv::test::ScratchDir;

// The soup as an exporter writes ASCII STL: nine significant digits.
std::string AsciiStl(const std::vector<CFace>& faces)
{
    std::string text = "solid plate\n";
    char line[160];
    for (const CFace& f : faces) {
        std::snprintf(line, sizeof line, " facet normal %.9g %.9g %.9g\n  outer loop\n", f.normal.x, f.normal.y,
                      f.normal.z);
        text += line;
        for (int i = 0; i < 3; ++i) {
            std::snprintf(line, sizeof line, "   vertex %.9g %.9g %.9g\n", f.Vertex(i).x, f.Vertex(i).y,
                          f.Vertex(i).z);
            text += line;
        }
        text += "  endloop\n endfacet\n";
    }
    return text + "endsolid plate\n";
}

TEST(AsciiStlLoaderTest, LoadsTheFileAsOneWeldedObject)
{
    const std::vector<CFace> soup = PlateWithHoles(20.0, 5.0, 32, {3.0, 5.0});
    int degenerate = 0;
    for (const CFace& f : soup) degenerate += f.p1.IsEqualExact(f.p2) ? 1 : 0;
    ScratchDir dir;
    const std::string path = dir.Write("plate.stl", AsciiStl(soup));
    CPolygonModel2 model;
    const ChangeCount before = model.GetChangeCount();
    std::wstring error;
    ASSERT_TRUE(LoadAsciiStl(ToWide(path).c_str(), model, error));
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(model.GetObjectCount(), 1);
    EXPECT_EQ(model.GetObject(0)->GetKind(), 0);
    EXPECT_EQ(model.GetObject(0)->TriangleCount(), static_cast<int>(soup.size()) - degenerate);
    EXPECT_FALSE(model.GetObject(0)->GetEdges()->empty());
    EXPECT_FALSE(before.Matches(model.GetChangeCount()));
    Point min, max;
    model.GetBounds(min, max);
    EXPECT_EQ(max, Point(40, 20, 5));
}

TEST(AsciiStlLoaderTest, FailuresAndEmptyFilesAddNothing)
{
    struct Case {
        const char* name;
        const char* text;  // null: no file
        bool ok;
        const char* error;  // the start of the message
    };
    const Case cases[] = {
        {"text breaks the rules", "solid x\n facet normal 0 0 1\n outer loop\n vertex 1,5 0 0\n", false,
         "ASCII STL Error on line:4"},
        {"no facets", "solid x\nendsolid x\n", true, ""},
        {"only a collapsed triangle",
         "solid x\n facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 0 0 0\n vertex 1 0 0\n endloop\n"
         " endfacet\nendsolid x\n",
         true, ""},
        {"no such file", nullptr, false, "Cannot open file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = c.text ? dir.Write("part.stl", c.text) : dir.File("missing.stl");
        CPolygonModel2 model;
        std::wstring error;
        EXPECT_EQ(LoadAsciiStl(ToWide(path).c_str(), model, error), c.ok);
        EXPECT_EQ(ToNarrow(error).rfind(c.error, 0), 0u) << ToNarrow(error);
        EXPECT_TRUE(model.IsEmpty());
    }
}

}  // namespace

}  // namespace ascii_stl_loader_test
