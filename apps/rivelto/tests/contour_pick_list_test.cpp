// The contour picker's list without a window: which loops it offers, the
// order of the chosen ones (the latest click first), the rows of its list
// window, flipping and dropping by row, and the previous choice matched by
// uuid.
#include "support/relief_stand_in.h"
#include "support/square_loop.h"
#include "support/stl_fixtures.h"

#include "view_core/contour_pick_list.h"

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace contour_pick_list_test {

namespace {

using rivelto::test::SquareLoop;

// A plate with the loops A, B, C (10 mm squares) and a two-point chain D.
std::shared_ptr<CPolygonModel2> ThreeOutlines()
{
    // Two points make an edge that encloses nothing; the tests use it as the contour that is
    // offered but cannot be chosen.
    CPolylinef chain;
    chain.Add(Pointf(0, 50, 10));
    chain.Add(Pointf(40, 50, 10));
    auto model = std::make_shared<CPolygonModel2>();
    // The chain comes before the squares, and the tests rely on the resulting indices: 0 is the
    // chain, 1 to 3 are A, B and C. The squares lie at height 10, the top of the plate, and span x
    // 10 to 20, 40 to 50 and 70 to 80.
    model->AddObject(MakePolygonObjectPtr(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(90, 60, 10)), {chain},
                                          {SquareLoop(10, 10, 10, 10), SquareLoop(40, 10, 10, 10), SquareLoop(70, 10, 10, 10)}));
    return model;
}

// Keeps the order of the selections, so comparing the result checks the order as well as the
// membership.
std::vector<std::string> Uuids(const std::vector<ContourSelection>& chosen)
{
    std::vector<std::string> uuids;
    for (const ContourSelection& c : chosen) uuids.push_back(c.uuid);
    return uuids;
}

// The uuid of the loop made with index i.
std::string UuidOf(const ContourPickList& list, int index)
{
    for (const PickContour& c : list.Contours())
        if (c.index == index) return c.uuid;
    return {};
}

// Toggle takes a position in Contours(), not a contour's index, so the tests translate through
// this. An index that is not found gives the size, one past the last position.
std::size_t PositionOf(const ContourPickList& list, int index)
{
    for (std::size_t i = 0; i < list.Contours().size(); ++i)
        if (list.Contours()[i].index == index) return i;
    return list.Contours().size();
}

TEST(ContourPickList, OffersEveryEdgeAndOnlyLoopsOfThreePointsOrMoreArePickable)
{
    ContourPickList list(1.5);
    ASSERT_TRUE(list.CollectContours(ThreeOutlines(), {}));
    ASSERT_EQ(list.Contours().size(), 4u);
    EXPECT_FALSE(list.Contours()[0].pickable) << "the open chain of two points";
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(list.Contours()[static_cast<std::size_t>(i)].pickable);
    // Toggling a contour that is not pickable leaves the choice empty.
    list.Toggle(0);
    EXPECT_TRUE(list.GetSelections().empty());
    // A relief offers no contours. The call returns false and also clears those collected from the
    // plate, so no loop of the former part stays on offer.
    EXPECT_FALSE(list.CollectContours(std::make_shared<rivelto::test::ReliefStandIn>(), {}));
    EXPECT_TRUE(list.Contours().empty());
}

TEST(ContourPickList, ClicksListTheLatestFirstAndRowsFollowTheChosenLoops)
{
    ContourPickList list(1.5);
    ASSERT_TRUE(list.CollectContours(ThreeOutlines(), {}));
    const std::string a = UuidOf(list, 1), b = UuidOf(list, 2), c = UuidOf(list, 3);
    // The steps run on one list without a reset, so each expected state includes the clicks before
    // it. Dropping B and clicking it again moves it from the middle to the front.
    struct Step {
        const char* why;
        int clickIndex;  // the loop clicked, by its index; -1: none
        std::vector<std::string> chosen;
        std::vector<std::wstring> rows;
    };
    const Step steps[] = {
        {"A", 1, {a}, {L"Polyline 1 "}},
        {"then B", 2, {b, a}, {L"Polyline 2 ", L"Polyline 1 "}},
        {"then C", 3, {c, b, a}, {L"Polyline 3 ", L"Polyline 2 ", L"Polyline 1 "}},
        {"B again drops it", 2, {c, a}, {L"Polyline 3 ", L"Polyline 1 "}},
        {"B once more comes first", 2, {b, c, a}, {L"Polyline 2 ", L"Polyline 3 ", L"Polyline 1 "}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        list.Toggle(PositionOf(list, s.clickIndex));
        EXPECT_EQ(Uuids(list.GetSelections()), s.chosen);
        std::vector<std::wstring> rows;
        for (const auto& row : list.Rows()) rows.push_back(row.text);
        EXPECT_EQ(rows, s.rows);
        // The chosen paths must keep pace with the selections, including after the click that
        // drops one.
        EXPECT_EQ(list.ChosenPaths().size(), s.chosen.size());
    }
}

TEST(ContourPickList, ARowFlipsOrDropsItsLoopAndTheOffsetMovesOutside)
{
    ContourPickList list(1.5);
    ASSERT_TRUE(list.CollectContours(ThreeOutlines(), {}));
    list.Toggle(PositionOf(list, 1));  // A: 10 … 20
    list.Toggle(PositionOf(list, 3));  // C: 70 … 80
    // Spans all offset paths together. A is the leftmost loop, so the box's lower x follows A's
    // offset whatever happens to C.
    const auto spanX = [&] {
        BoundingBox box;
        for (const CPolylinef& p : list.OffsetPaths())
            for (const Pointf& q : p.points_) box.Extend(q.x, q.y, q.z);
        return box;
    };
    // Row 1 is A (C was clicked last). Inside, its offset spans 11.5 … 78.5.
    EXPECT_NEAR(spanX().min.x, 11.5, 1e-3);
    EXPECT_FALSE(list.ToggleFlip(-1)) << "no row selected";
    EXPECT_FALSE(list.ToggleFlip(2)) << "beyond the rows";
    EXPECT_FALSE(list.SetFlip(1, false)) << "already so";
    // Flipping A moves its offset from 10 + 1.5 = 11.5 to 10 - 1.5 = 8.5. C keeps its side.
    EXPECT_TRUE(list.SetFlip(1, true));
    EXPECT_EQ(list.Rows()[1].text, L"Polyline 1 (FLIPPED)");
    EXPECT_TRUE(list.Rows()[1].ticked);
    EXPECT_NEAR(spanX().min.x, 8.5, 1e-3) << "outside once flipped";
    EXPECT_TRUE(list.GetSelections()[1].flip);
    // Row 0 is C. Once it is gone, A moves up to row 0, and that is why row 1 is refused below.
    EXPECT_TRUE(list.Deselect(0));
    EXPECT_EQ(Uuids(list.GetSelections()), std::vector<std::string>{UuidOf(list, 1)});
    EXPECT_FALSE(list.Deselect(1));
}

TEST(ContourPickList, APreviousChoiceIsMatchedByUuidWithItsFlip)
{
    // Both lists collect from the same model, so the uuids read through the first list are valid
    // in the second.
    const auto model = ThreeOutlines();
    ContourPickList first(1.0);
    ASSERT_TRUE(first.CollectContours(model, {}));
    // Only the uuid and the flip are filled in. The offset paths checked at the end must therefore
    // come from the model's loop, not from this selection's own points.
    ContourSelection kept;
    kept.uuid = UuidOf(first, 2);
    kept.flip = true;
    ContourSelection gone;
    gone.uuid = "PGEDGE-gone";
    ContourSelection chain;
    chain.uuid = UuidOf(first, 0);

    ContourPickList list(1.0);
    ASSERT_TRUE(list.CollectContours(model, {gone, kept, chain}));
    const auto chosen = list.GetSelections();
    ASSERT_EQ(Uuids(chosen), std::vector<std::string>{kept.uuid}) << "the gone loop and the chain are dropped";
    EXPECT_TRUE(chosen[0].flip);
    EXPECT_FALSE(list.OffsetPaths().empty());
}

}  // namespace

}  // namespace contour_pick_list_test
