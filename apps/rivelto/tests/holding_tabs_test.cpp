// Where a click puts a holding tab (from the click, pulled back inside the
// stock's box, to the nearest point of the part's outline, both ends at the
// tab's centre height) and where the dimensions dialog puts that centre.
#include "commands/support_placement.h"
#include "dialog_logic/support_dimensions.h"

#include "support/app_fixture.h"
#include "support/inspect_job.h"
#include "support/narrow_dome.h"
#include "support/typical_job.h"

#include "rivelto/document.h"
#include "rivelto/polygon_model.h"
#include "rv/plane.h"
#include "view/ui_callback.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace holding_tabs_test {

namespace {

CPolyline2d Square(double x0, double y0, double x1, double y1)
{
    CPolyline2d square;
    square.Add(x0, y0);
    square.Add(x1, y0);
    square.Add(x1, y1);
    square.Add(x0, y1);
    square.Close();
    return square;
}

constexpr double kTight = 1e-9;  // mm: a few operations on whole millimetres

TEST(TabPlacement, ClicksGiveTabsFromInsideTheStockToTheOutlineAtTheCentreHeight)
{
    // A 20 × 20 part in a 40 × 40 × 10 stock; tabs centred at z 3.
    const BoundingBox stock(Point(-20, -20, 0), Point(20, 20, 10));
    const std::vector<CPolyline2d> part{Square(-10, -10, 10, 10)};
    const double z = 3.0;
    struct Case {
        const char* why;
        Point click;  // on the pick plane, half-way up the stock
        std::optional<Point> start, end;
        bool onOutline;
    };
    const Case cases[] = {
        {"right of the stock: pulled back to its right side", Point(30, 0, 5), Point(20, 0, z), Point(10, 0, z),
         false},
        {"right of the stock, off the axis: along the line to the outline", Point(35, 4, 5), Point(20, 4, z),
         Point(10, 4, z), false},
        {"beyond a corner: pulled back on the diagonal", Point(-30, -30, 5), Point(-20, -20, z), Point(-10, -10, z),
         false},
        {"above the stock in y", Point(2, 26, 5), Point(2, 20, z), Point(2, 10, z), false},
        {"inside the stock: the click itself", Point(15, 1, 5), Point(15, 1, z), Point(10, 1, z), false},
        {"on the outline: both ends differ only in z before, not at all now", Point(10, 2, 5), Point(10, 2, z),
         Point(10, 2, z), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<TabPlacement> tab = PlaceTab(c.click, part, stock, z);
        ASSERT_TRUE(tab.has_value());
        EXPECT_EQ(tab->onOutline, c.onOutline);
        EXPECT_NEAR(tab->start.x, c.start->x, kTight);
        EXPECT_NEAR(tab->start.y, c.start->y, kTight);
        EXPECT_NEAR(tab->end.x, c.end->x, kTight);
        EXPECT_NEAR(tab->end.y, c.end->y, kTight);
        // Both ends at the accepted centre height, neither half-way up the
        // stock nor at z 0.
        EXPECT_EQ(tab->start.z, z);
        EXPECT_EQ(tab->end.z, z);
    }
}

TEST(TabPlacement, NoTabWithoutAnOutlineInsideTheStock)
{
    const BoundingBox stock(Point(-20, -20, 0), Point(20, 20, 10));
    struct Case {
        const char* why;
        std::vector<CPolyline2d> outlines;
    };
    const Case cases[] = {
        {"no outline", {}},
        {"the nearest outline point lies outside the stock", {Square(25, -5, 35, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(PlaceTab(Point(22, 0, 5), c.outlines, stock, 3.0).has_value());
    }
}

TEST(TabPlacement, TheFirstOfTwoOutlinesAtEqualDistanceWins)
{
    const std::vector<CPolyline2d> parts{Square(-12, -4, -4, 4), Square(4, -4, 12, 4)};
    const std::optional<NearestOutline> nearest = FindNearestOutline(parts, Point(0, 0, 0));
    ASSERT_TRUE(nearest.has_value());
    EXPECT_NEAR(nearest->point.x, -4.0, kTight);
    EXPECT_NEAR(nearest->distance, 4.0, kTight);
}

TEST(SupportCentreHeight, EachPositionFromTheTopAndBottomOfThePart)
{
    // The part from z −10 mm to 0 mm, tabs 4 mm high.
    const Dimension top = Dimension::MM(0.0), bottom = Dimension::MM(-10.0);
    const double margin = 2.54e-7;  // mm: 1e-8 inch keeps the tab just inside
    struct Case {
        const char* why;
        int stored;
        Dimension height, z;
        double expectedMM;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"top", 0, Dimension::MM(4), Dimension::MM(1), -2.0 - margin, L"-2.0000 mm"},
        {"middle", 1, Dimension::MM(4), Dimension::MM(1), -5.0, L"-5.0000 mm"},
        {"bottom", 2, Dimension::MM(4), Dimension::MM(1), -8.0 + margin, L"-8.0000 mm"},
        {"top with the height in inches: still millimetres", 0, Dimension::Inch(4 / 25.4), Dimension::Inch(0),
         -2.0 - margin, L"-2.0000 mm"},
        {"other: the typed height in its own unit", 3, Dimension::MM(4), Dimension::Inch(0.5), 12.7, L"0.5000 in"},
        {"a stored 7 is clamped to other", 7, Dimension::MM(4), Dimension::MM(-1), -1.0, L"-1.0000 mm"},
        {"a stored -2 is clamped to top", -2, Dimension::MM(4), Dimension::MM(-1), -2.0 - margin, L"-2.0000 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Dimension z = ComputeSupportZ(ClampSupportAlignment(c.stored), top, bottom, c.height, c.z);
        EXPECT_NEAR(z.GetMM(), c.expectedMM, 1e-12);
        EXPECT_EQ(SupportZText(z), c.text);
    }
}

// A window whose view maps window pixels to model millimetres one to one on
// the pick plane, or misses it on request.
class PickingWindow : public rivelto::test::CountingWindow {
public:
    void SetViewCallback(UICallback* installed) override { callback = installed; }
    bool PickRayHit(int x, int y, const Plane& plane, Point& out) override
    {
        if (misses) return false;
        out = Point(x, y, plane.P.z);
        return true;
    }

    UICallback* callback = nullptr;
    bool misses = false;
};

class TabCommand : public rivelto::test::AppFixture {};

TEST_F(TabCommand, ClicksAddTabsAtTheAcceptedHeightAndAMissedPlaneAddsNothing)
{
    PickingWindow view;
    Start();
    app->SetWindow(&view);
    rivelto::test::SetUpTypicalJob(app->GetDocumentPtr());
    // A narrow part: the outline is traced on a map 8000 cells along the
    // part's longer side, a seventh of the cells of the typical square plate.
    app->GetDocument()->SetGeometry(rivelto::test::PartModel(rivelto::test::NarrowDomeFaces()));
    auto* model = dynamic_cast<CPolygonModel2*>(app->GetDocument()->GetGeometry().get());
    ASSERT_NE(model, nullptr);

    ViewMouseState left;
    left.x = 40;  // right of the stock (its side at x 35)
    left.y = 0.5;
    left.leftDown = true;
    ViewMouseState right = left;
    right.leftDown = false;
    right.rightDown = true;
    struct Seen {
        bool installed = false;
        bool missConsumed = false;
        int tabsAfterMiss = -1;
        int tabsAfterHit = -1;
        SupportTab tab;
        bool rightConsumed = false;
        int tabsAfterRight = -1;
        bool emptyRightConsumed = true;
    } seen;
    ui.AnswerSupportDimensions([&](Dimension& width, Dimension& height, Dimension& z) {
        width = Dimension::MM(3);
        height = Dimension::MM(4);
        z = Dimension::MM(2.5);
        // Made once the placing waits for clicks.
        ui.CallAfter([&] {
            seen.installed = view.callback != nullptr;
            if (!view.callback) return;
            view.misses = true;
            seen.missConsumed = view.callback->OnMouse(left);
            seen.tabsAfterMiss = model->GetSupportCount();
            view.misses = false;
            view.callback->OnMouse(left);
            seen.tabsAfterHit = model->GetSupportCount();
            if (seen.tabsAfterHit == 1) seen.tab = model->GetSupport(0);
            seen.rightConsumed = view.callback->OnMouse(right);
            seen.tabsAfterRight = model->GetSupportCount();
            seen.emptyRightConsumed = view.callback->OnMouse(right);
        });
        return true;
    });
    ui.AnswerAddSupports(5);
    EXPECT_TRUE(app->ExecuteCommand("MoveSupports"));
    EXPECT_TRUE(ui.ScriptErrors().empty());

    ASSERT_TRUE(seen.installed);
    EXPECT_TRUE(seen.missConsumed);
    EXPECT_EQ(seen.tabsAfterMiss, 0) << "a click whose line misses the plane adds no tab";
    ASSERT_EQ(seen.tabsAfterHit, 1);
    EXPECT_NEAR(seen.tab.GetStart().x, 35.0, 1e-9);
    EXPECT_NEAR(seen.tab.GetEnd().x, 30.0, 0.3);
    EXPECT_EQ(seen.tab.GetStart().z, 2.5) << "the tab's ends sit at the accepted centre height";
    EXPECT_EQ(seen.tab.GetEnd().z, 2.5);
    EXPECT_EQ(seen.tab.GetWidth(), 3.0);
    EXPECT_EQ(seen.tab.GetHeight(), 4.0);
    EXPECT_TRUE(seen.tab.HasTriangles());
    EXPECT_TRUE(seen.rightConsumed);
    EXPECT_EQ(seen.tabsAfterRight, 0);
    EXPECT_FALSE(seen.emptyRightConsumed) << "a right click without tabs goes on to the view";
    EXPECT_EQ(view.callback, nullptr) << "removed when the placing ends";
    Dimension stored;
    EXPECT_TRUE(app->GetPreferences().GetDimension("SupportHeight", stored));
    EXPECT_EQ(stored, Dimension::MM(4));
}

}  // namespace

}  // namespace holding_tabs_test
