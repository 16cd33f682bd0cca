// The view's two scene containers without OpenGL: handles and pruning of the
// immediate-mode scene, its five passes and bounds; ids, removal, bounds and
// vertex layout of the buffer-object scene; the colour table and materials;
// the display scale.
#include "view_core/display_scale.h"
#include "view_core/scene.h"
#include "view_core/scene2.h"
#include "view_core/scene_color.h"

#include <glm/ext/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace view_scenes_test {

namespace {

// A right triangle with legs 2 and 3 at height z, facing up. Its box runs from (0, 0, z) to (2, 3,
// z), which the bounds tests below rely on.
std::vector<CFace> OneTriangle(float z = 0.0f)
{
    return {CFace(Point(0, 0, z), Point(2, 0, z), Point(0, 3, z), Point(0, 0, 1))};
}

// ------------------------------------------------------------------ colours

TEST(SceneColor, ADefaultColourIsOpaqueBlackAndNotSet)
{
    const scene_color c;
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_FALSE(c.set);
    EXPECT_FALSE(c.IsTransparent());
    EXPECT_TRUE(color_gold.set);
    EXPECT_TRUE(scene_color(1, 1, 1, 0.5f).IsTransparent());
}

// The expected ambient is a quarter of each colour component and the diffuse 0.95 of it, cut off
// at 1; alpha passes through unscaled. Gold's red of 0.78 gives 0.195 and 0.741. In the second row
// 1.2 gives 0.3 ambient, while its diffuse of 1.14 becomes 1.
TEST(SceneColor, MaterialOfAColour)
{
    struct Case {
        const char* what;
        scene_color color;
        float ambient[4];
        float diffuse[4];
    } cases[] = {
        {"gold", color_gold, {0.195f, 0.1425f, 0.0275f, 1.0f}, {0.741f, 0.5415f, 0.1045f, 1.0f}},
        {"a component above 1/0.95: diffuse clamped, ambient not", scene_color(1.2f, 0.5f, 0.0f, 0.35f),
         {0.3f, 0.125f, 0.0f, 0.35f}, {1.0f, 0.475f, 0.0f, 0.35f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneMaterial m = SceneMaterial::FromColor(c.color);
        for (int i = 0; i < 4; ++i) {
            // Computed in double from float components, then narrowed.
            EXPECT_NEAR(m.ambient[i], c.ambient[i], 1e-6);
            EXPECT_NEAR(m.diffuse[i], c.diffuse[i], 1e-6);
            // The highlight is the same grey for each colour; its fourth component is the colour's
            // own alpha.
            EXPECT_EQ(m.specular[i], i < 3 ? 0.5f : c.color.a);
        }
        EXPECT_EQ(m.shininess, 0.5f);
    }
}

// The expected scales fit the mean of the two axes over 96, cut down to a half step: 120 gives
// 1.25 and so 1.0, 168 gives 1.75 and so 1.5. The last row, 96 by 192, has the mean 144 and so
// 1.5.
TEST(DisplayScale, FromTheScreensDotsPerInch)
{
    struct Case {
        int x, y;
        double scale;
    } cases[] = {{96, 96, 1.0}, {120, 120, 1.0}, {144, 144, 1.5}, {168, 168, 1.5}, {192, 192, 2.0}, {96, 192, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(DpiScaleFromPPI(c.x, c.y), c.scale);
    }
}

// ------------------------------------------------------------------ rv::scene

TEST(ImmediateScene, AnEmptySceneHasNoBoundsAndNothingToDraw)
{
    rv::scene scene;
    EXPECT_FALSE(scene.GetBounds().IsValid());
    EXPECT_TRUE(scene.TakeSnapshot().empty());
}

// The scene refers to a drawable without keeping it alive, so a caller must hold the handle for as
// long as the thing is to be drawn. Taking the snapshot is what prunes: the reference count is
// still 2 after the reset and 1 after the snapshot.
TEST(ImmediateScene, ADrawableLivesAsLongAsItsHandle)
{
    rv::scene scene;
    auto a = scene.AddTriangles(OneTriangle(), color_red);
    auto b = scene.AddPolyline(CPolylinef(Pointf(0, 0, 0), Pointf(1, 1, 1)), color_blue);
    EXPECT_EQ(scene.TakeSnapshot().size(), 2u);
    a.reset();
    EXPECT_EQ(scene.ReferenceCount(), 2u) << "the expired reference stays until the next draw";
    const auto live = scene.TakeSnapshot();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].get(), b.get());
    EXPECT_EQ(scene.ReferenceCount(), 1u);
}

TEST(ImmediateScene, BoundsCoverTrianglesThroughTheirAppliedMatrix)
{
    rv::scene scene;
    auto lines = scene.AddPolylines({CPolylinef(Pointf(-50, -50, -50), Pointf(50, 50, 50))}, color_blue);
    EXPECT_FALSE(scene.GetBounds().IsValid()) << "lines never enlarge the bounds";
    auto tri = scene.AddTriangles(OneTriangle(), color_red);
    EXPECT_TRUE(scene.GetBounds() == BoundingBox(Point(0, 0, 0), Point(2, 3, 0)));
    tri->SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)));
    EXPECT_TRUE(scene.GetBounds() == BoundingBox(Point(0, 0, 0), Point(2, 3, 0)))
        << "a pending matrix counts from the next draw on";
    // The snapshot stands for a draw: it moves the pending matrix into the applied one. From then
    // on the box is 10 further along x, from 0..2 to 10..12.
    scene.TakeSnapshot();
    EXPECT_TRUE(scene.GetBounds() == BoundingBox(Point(10, 0, 0), Point(12, 3, 0)));
}

TEST(ImmediateScene, APendingColourIsAppliedByTheDrawThatFollows)
{
    rv::scene scene;
    auto handle = scene.AddTriangles(OneTriangle(), color_red);
    handle->SetColor(color_green);
    const auto live = scene.TakeSnapshot();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->color.g, 1.0f);
    EXPECT_EQ(live[0]->color.r, 0.0f);
    // The flag is cleared once the colour is taken over, so a later draw does not apply it again.
    EXPECT_FALSE(live[0]->pendingColorSet);
}

TEST(ImmediateScene, CubesAboutEveryCentre)
{
    rv::scene scene;
    // No centres still give a drawable, with no triangles and invalid bounds. The handle has to be
    // kept in a variable, or the snapshot below would hold one entry instead of two.
    auto none = scene.AddCubes({}, 1.0, color_red);
    // The size is half an edge: with 0.5 the cube about x = 10 ends at 10.5.
    auto cubes = scene.AddCubes({Pointf(0, 0, 0), Pointf(10, 0, 0)}, 0.5, color_red);
    const auto live = scene.TakeSnapshot();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_TRUE(live[0]->triangles.empty());
    EXPECT_FALSE(live[0]->GetBounds().IsValid());
    // Two cubes of six sides, each side two triangles.
    EXPECT_EQ(live[1]->triangles.size(), 24u);
    EXPECT_TRUE(cubes->GetBounds() == BoundingBox(Point(-0.5, -0.5, -0.5), Point(10.5, 0.5, 0.5)));
    // Each stored normal agrees with its face's winding.
    for (const CFace& f : live[1]->triangles) EXPECT_TRUE(f.CheckOrder());
}

// The table gives the draw order: depth-tested opaque triangles, depth-tested lines, blended
// triangles, then the triangles and last the lines that lie over everything. Transparent triangles
// without a depth test belong to passes 3 and 4; a hidden object belongs to none.
TEST(ImmediateScene, FivePasses)
{
    struct Case {
        const char* what;
        bool faces;
        float alpha;
        bool depthTested;
        bool visible;
        bool inPass[5];
    } cases[] = {
        {"opaque triangles", true, 1.0f, true, true, {true, false, false, false, false}},
        {"lines", false, 1.0f, true, true, {false, true, false, false, false}},
        {"transparent triangles", true, 0.5f, true, true, {false, false, true, false, false}},
        {"triangles over everything", true, 1.0f, false, true, {false, false, false, true, false}},
        {"transparent over everything: drawn twice", true, 0.5f, false, true, {false, false, true, true, false}},
        {"lines over everything", false, 1.0f, false, true, {false, false, false, false, true}},
        {"hidden", true, 1.0f, true, false, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each object gets either faces or one line, never both, so a pass found for it can be
        // traced to one kind of content.
        rv::real_object o(c.faces ? OneTriangle() : std::vector<CFace>{},
                          c.faces ? std::vector<CPolylinef>{} : std::vector<CPolylinef>{CPolylinef(Pointf(), Pointf(1, 0, 0))},
                          scene_color(1, 0, 0, c.alpha));
        o.SetDepthTested(c.depthTested);
        o.SetVisible(c.visible);
        // Passes are numbered from 1, the table's columns from 0.
        for (int pass = 1; pass <= rv::kScenePassCount; ++pass) EXPECT_EQ(rv::DrawnInPass(o, pass), c.inPass[pass - 1]) << pass;
    }
    EXPECT_TRUE(rv::GetScenePass(3).blended);
    EXPECT_FALSE(rv::GetScenePass(4).depthTest);
}

// A shaded object follows the lighting switch of the pass, whereas an unshaded one refuses light
// in each pass. LitInPass is asked for all five passes, including those that would not draw these
// triangles.
TEST(ImmediateScene, UnshadedTrianglesAreNeverLit)
{
    rv::real_object shaded(OneTriangle(), {}, scene_color(1, 0, 0, 0.5f));
    rv::real_object flat(OneTriangle(), {}, scene_color(1, 0, 0, 0.5f));
    flat.SetShaded(false);
    for (int pass = 1; pass <= rv::kScenePassCount; ++pass) {
        EXPECT_EQ(rv::LitInPass(shaded, pass), rv::GetScenePass(pass).lighting) << pass;
        EXPECT_FALSE(rv::LitInPass(flat, pass)) << pass;
    }
    EXPECT_FALSE(rv::GetScenePass(5).lighting);
}

// ------------------------------------------------------------------ scene2

TEST(BufferScene, IdsStartAtZeroAndAreNeverReused)
{
    scene2::scene scene;
    // Not const: Remove takes the id by reference and sets it to -1, so that the caller cannot go
    // on using a dead id.
    int a = scene.AddMesh(OneTriangle(), color_gold);
    const int b = scene.AddPolyline(CPolylinef(Pointf(), Pointf(1, 0, 0)), color_red);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(scene.Remove(a));
    EXPECT_EQ(a, -1);
    // Id 0 is free again, yet the next one is 2. An empty list takes an id too, and counts: the
    // two objects left are the line and this one.
    EXPECT_EQ(scene.AddPolylines({}, color_red), 2);
    EXPECT_EQ(scene.Count(), 2);
}

TEST(BufferScene, RemovingWhatIsNotStored)
{
    scene2::scene scene;
    int missing = 7;
    EXPECT_FALSE(scene.Remove(missing));
    EXPECT_EQ(missing, -1);
    // The id is now -1 from the call before; removing it again is harmless and returns false.
    EXPECT_FALSE(scene.Remove(missing));
    // One stored id among two unknown ones: RemoveAll passes over 42 and -1, removes the mesh and
    // empties the caller's list.
    std::vector<int> ids = {scene.AddMesh(OneTriangle(), color_gold), 42, -1};
    scene.RemoveAll(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(scene.Count(), 0);
    EXPECT_FALSE(scene.IsVisible(0));
    EXPECT_FALSE(scene.SetVisible(0, true));
    EXPECT_FALSE(scene.SetTransform(0, glm::mat4(1.0f)));
    EXPECT_EQ(scene.RetiredBufferCount(), 0u) << "nothing was uploaded";
}

TEST(BufferScene, EmptyPolylinesAreStoredCountedAndBoundedAsEmpty)
{
    scene2::scene scene;
    const int none = scene.AddPolylines({}, color_red);
    const int pointless = scene.AddPolylines({CPolylinef(), CPolylinef()}, color_red);
    EXPECT_EQ(scene.Count(), 2);
    EXPECT_FALSE(scene.GetBounds().IsValid());
    scene2::object o;
    ASSERT_TRUE(scene.Inspect(pointless, o));
    EXPECT_EQ(o.VertexCount(), 0);
    EXPECT_TRUE(o.data.empty());
    // One start per polyline, even for those without points; both are 0 because no vertex comes
    // before them.
    EXPECT_EQ(o.starts, (std::vector<int>{0, 0}));
    EXPECT_TRUE(scene.Inspect(none, o));
}

TEST(BufferScene, BoundsIgnoreModelMatricesAndVisibility)
{
    scene2::scene scene;
    const int mesh = scene.AddMesh(OneTriangle(), color_gold);
    scene.AddPolyline(CPolylinef(Pointf(-1, -1, 5), Pointf(0, 0, 6)), color_red);
    ASSERT_TRUE(scene.SetTransform(mesh, glm::translate(glm::mat4(1.0f), glm::vec3(100, 0, 0))));
    ASSERT_TRUE(scene.SetVisible(mesh, false));
    EXPECT_FALSE(scene.IsVisible(mesh));
    // Each ignored property would show here: with the matrix applied the maximum x would be 102,
    // and with the hidden mesh left out the box would begin at z = 5 and end at x = 0.
    EXPECT_TRUE(scene.GetBounds() == BoundingBox(Point(-1, -1, 0), Point(2, 3, 6)));
}

TEST(BufferScene, VertexLayouts)
{
    scene2::scene scene;
    const int mesh = scene.AddMesh(OneTriangle(4), scene_color(1, 0, 0, 0.5f));
    const int lines = scene.AddPolylines({CPolylinef(Pointf(0, 0, 0), Pointf(1, 0, 0), Pointf(1, 1, 0)),
                                          CPolylinef(Pointf(5, 5, 5), Pointf(6, 6, 6))},
                                         color_red);
    scene2::object o;
    ASSERT_TRUE(scene.Inspect(mesh, o));
    EXPECT_EQ(o.kind, scene2::object::Kind::Mesh);
    EXPECT_TRUE(o.IsTransparent());
    EXPECT_EQ(o.VertexCount(), 3);
    // x, y, z, nx, ny, nz per corner.
    EXPECT_EQ(o.data, (std::vector<float>{0, 0, 4, 0, 0, 1, 2, 0, 4, 0, 0, 1, 0, 3, 4, 0, 0, 1}));
    ASSERT_TRUE(scene.Inspect(lines, o));
    EXPECT_EQ(o.kind, scene2::object::Kind::Polylines);
    EXPECT_EQ(o.VertexCount(), 5);
    // Starts count vertices, not floats. The second line begins at vertex 3, and with three floats
    // per vertex and no normals that is float 9, checked below.
    EXPECT_EQ(o.starts, (std::vector<int>{0, 3}));
    EXPECT_EQ(o.data.size(), 15u);
    EXPECT_EQ(o.data[9], 5.0f);
}

TEST(BufferScene, BufferSizesDoNotOverflowThirtyTwoBits)
{
    // A mesh of 40 million triangles holds 720 million floats: 2.88 GB.
    const std::size_t floats = 720'000'000;
    // Tests the arithmetic alone; no such mesh is allocated. The count is 40 million times 3
    // corners times 6 floats, and 4 bytes each exceed the 2,147,483,647 a signed 32-bit size can
    // hold.
    const std::ptrdiff_t bytes = scene2::BufferByteSize(floats);
    EXPECT_EQ(bytes, static_cast<std::ptrdiff_t>(2'880'000'000LL));
    EXPECT_GT(bytes, std::numeric_limits<std::int32_t>::max());
    // One triangle: 18 floats of 4 bytes.
    EXPECT_EQ(scene2::BufferByteSize(18), 72);
}

}  // namespace

}  // namespace view_scenes_test
