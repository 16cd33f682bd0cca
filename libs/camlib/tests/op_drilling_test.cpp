// The drilling operation as an operation: its place in the registry, its
// defaults and names, which setters mark it for recalculation, its one rate,
// its tool and its clones.
#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_registry.h"
#include "camlib/machine_region.h"
#include "camlib/op_drilling.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "rv/translate.h"
#include "support/op_2d_fixtures.h"
#include "support/scoped_translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace op_drilling_test {

namespace {

using namespace camlib::test;

// A region from (-100, -100) to (100, 100).
MachineRegion::Polylines Everywhere()
{
    // The four corners run counter-clockwise and the first is not repeated at the end. Each hole
    // drilled in this file lies well inside, so the region leaves none out.
    CPolylinef square;
    square.Add(-100, -100, 0);
    square.Add(100, -100, 0);
    square.Add(100, 100, 0);
    square.Add(-100, 100, 0);
    return MachineRegion::Polylines(std::vector<CPolylinef>{square});
}

// Drilling reports that it needs no surface model, so the first two arguments can be null here.
// The result is handed back for the caller to assert, because a failed calculation would make the
// checks on the dirty flag and the move count meaningless.
bool Calculate(rvOpDrilling& op)
{
    return op.Calculate(nullptr, nullptr, BoundingBox(), Everywhere(), RigidTransform(), MakeProgress());
}

TEST(DrillingOpTest, RegisteredUnderItsKey)
{
    const std::shared_ptr<CMachineOp> op = CreateMachineOp("drilling");
    ASSERT_NE(op, nullptr);
    // With a reference to a polymorphic object, typeid gives the dynamic type. The comparison is
    // exact: a class derived from rvOpDrilling would fail it, though a dynamic_cast would accept
    // one.
    const CMachineOp& made = *op;
    EXPECT_EQ(typeid(made), typeid(rvOpDrilling));
    EXPECT_STREQ(op->GetTypeName(), "drilling");
    EXPECT_STREQ(op->GetDefaultsKey(), "drillingDefaults");
    EXPECT_NE(AsMachineOp3D(op), nullptr) << "a surface operation";
    EXPECT_EQ(AsMachineOp2D(op), nullptr);
    EXPECT_FALSE(op->NeedsSurfaceModel());
    EXPECT_TRUE(op->IsNotRoughing());
    EXPECT_NE(CreateMachineOp("drilling")->GetId(), op->GetId()) << "each creation a new id";
    EXPECT_EQ(CreateMachineOp("Drilling"), nullptr) << "keys are case-sensitive";
    EXPECT_NE(rvOpDrilling::Create()->GetId(), op->GetId());
}

TEST(DrillingOpTest, Defaults)
{
    rvOpDrilling op;
    EXPECT_GE(op.GetId().size(), 6u);
    // A new operation starts dirty because it has an id and settings but no moves yet.
    EXPECT_TRUE(op.IsDirty());
    EXPECT_EQ(op.GetTool(), nullptr) << "made without a tool";
    // The default lengths are held in inches: a rate of 1.0 is 25.4 mm and a tolerance of 0.001 is
    // 0.0254 mm. GetValue returns the number in the held unit, so the unit is checked along with
    // it.
    EXPECT_TRUE(op.GetFeedrate().IsInch());
    EXPECT_EQ(op.GetFeedrate().GetValue(), 1.0);
    EXPECT_TRUE(op.GetTolerance().IsInch());
    EXPECT_EQ(op.GetTolerance().GetValue(), 0.001);
    EXPECT_EQ(op.GetRPM(), 5000);
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    EXPECT_FALSE(op.IsSpot());
    EXPECT_TRUE(op.GetLocations().empty());
    EXPECT_EQ(op.GetMoveCount(), 0);
}

// The diameter is passed as given and the units are set afterwards. The name test relies on this:
// 6.35 with units 1 reads "6.350 Drill", and 0.25 with units 0 reads "0.250 Drill", so the name
// shows the tool's own number without conversion.
std::shared_ptr<CTool> Drill(double shaftDiameter, int units)
{
    std::shared_ptr<CTool> tool = MakeFlatTool(7, shaftDiameter, 20.0, shaftDiameter, 60.0, 2);
    tool->SetUnits(units);
    return tool;
}

// Widens the text character by character, which is enough for the plain ASCII names used here.
// Brackets around the format itself end up around the finished name: "{:.3f} Drill" becomes
// "<{:.3f} Drill>" and, for a shaft of 3, "<3.000 Drill>". This shows that translation comes
// before formatting.
std::wstring Bracket(const char* text)
{
    return L"<" + std::wstring(text, text + std::strlen(text)) + L">";
}

// A translation of the drill's name that is no format.
std::wstring Broken(const char* text)
{
    // The closing brace is missing, so formatting with this text fails. The name must then fall
    // back to the untranslated format and give "3.000 Drill" instead of letting the error out.
    if (std::strcmp(text, "{:.3f} Drill") == 0) return L"{:.3f Bohrer";
    return Bracket(text);
}

using rv::test::ScopedTranslator;

TEST(DrillingOpTest, DefaultNames)
{
    struct Case {
        const char* name;
        rv::TranslateFunction translate;
        std::shared_ptr<CTool> tool;
        bool spot;
        const wchar_t* expected;
    };
    // Spot takes precedence over the tool: the row with a 6.35 drill still expects "Spot Drill"
    // without a diameter.
    const Case cases[] = {
        {"a drill of 6.35", nullptr, Drill(6.35, 1), false, L"6.350 Drill"},
        {"the shaft in the tool's units", nullptr, Drill(0.25, 0), false, L"0.250 Drill"},
        {"no tool", nullptr, nullptr, false, L"Drill"},
        {"a spot drill, with or without a tool", nullptr, Drill(6.35, 1), true, L"Spot Drill"},
        {"spot without a tool", nullptr, nullptr, true, L"Spot Drill"},
        {"translated", Bracket, Drill(3.0, 1), false, L"<3.000 Drill>"},
        {"translated, no tool", Bracket, nullptr, false, L"<Drill>"},
        {"translated spot", Bracket, nullptr, true, L"<Spot Drill>"},
        {"a translation that is no format", Broken, Drill(3.0, 1), false, L"3.000 Drill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives until the end of the iteration, so both names below are read under this row's
        // translator.
        const ScopedTranslator translator(c.translate);
        rvOpDrilling op;
        op.SetTool(c.tool);
        op.SetSpot(c.spot);
        EXPECT_EQ(op.GetDefaultName(), c.expected);
        // Until a name is set, GetName gives the default name, which follows the tool and the spot
        // flag.
        EXPECT_EQ(op.GetName(), c.expected);
        op.SetName(L"Holes for the lid");
        EXPECT_EQ(op.GetName(), L"Holes for the lid") << "the user's name wins";
    }
}

TEST(DrillingOpTest, WhichSettersMarkForRecalculation)
{
    using Change = std::function<void(rvOpDrilling&)>;
    struct Case {
        const char* name;
        Change change;
        bool dirty;
    };
    // The rows marked true change what the moves are computed from. Rates, speed, visibility and
    // name leave the calculated moves usable. The "no tool" row sets null on an operation that has
    // no tool already and is still marked, so the setter does not skip an unchanged value.
    const Case cases[] = {
        {"tool", [](rvOpDrilling& op) { op.SetTool(Drill(3, 1)); }, true},
        {"no tool", [](rvOpDrilling& op) { op.SetTool(nullptr); }, true},
        {"tolerance", [](rvOpDrilling& op) { op.SetTolerance(Dimension::MM(0.01)); }, true},
        {"location", [](rvOpDrilling& op) { op.AddLocation(DrillLocation{Point2d(1, 2), -3}); }, true},
        {"location by coordinates", [](rvOpDrilling& op) { op.AddLocation(1, 2, -3); }, true},
        {"spot", [](rvOpDrilling& op) { op.SetSpot(true); }, true},
        {"feed rate", [](rvOpDrilling& op) { op.SetFeedrate(Dimension::MM(100)); }, false},
        {"plunge rate", [](rvOpDrilling& op) { op.SetPlungerateMM(100); }, false},
        {"spindle speed", [](rvOpDrilling& op) { op.SetRPM(1200); }, false},
        {"enabled", [](rvOpDrilling& op) { op.SetEnabled(false); }, false},
        {"shown", [](rvOpDrilling& op) { op.SetVisible(false); }, false},
        {"name", [](rvOpDrilling& op) { op.SetName(L"x"); }, false},
        {"machining region: ignored",
         [](rvOpDrilling& op) {
             // This triangle does not contain the hole at (5, 5), so a region that was taken into
             // account would change the result. The setter nevertheless reports success and leaves
             // the operation clean.
             CPolylinef square;
             square.Add(0, 0, 0);
             square.Add(1, 0, 0);
             square.Add(1, 1, 0);
             EXPECT_TRUE(op.SetMachineRegion(MachineRegion::Polylines(std::vector<CPolylinef>{square})));
         },
         false},
        {"clearing the machining region: nothing to clear", [](rvOpDrilling& op) { op.ClearMachineRegion(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpDrilling op;
        op.AddLocation(5, 5, -1);
        // A new operation is dirty, so it has to be calculated first; otherwise the rows that
        // expect true would pass whatever the setter did.
        ASSERT_TRUE(Calculate(op));
        ASSERT_FALSE(op.IsDirty());
        c.change(op);
        EXPECT_EQ(op.IsDirty(), c.dirty);
    }
}

TEST(DrillingOpTest, OneRateForFeedAndPlunge)
{
    // Each value is written through one name and read through the other, so two separate fields
    // would fail. The first step also shows that the unit travels along, since the default rate is
    // in inches.
    rvOpDrilling op;
    op.SetFeedrate(Dimension::MM(200));
    EXPECT_TRUE(op.GetPlungerate().IsMM());
    EXPECT_EQ(op.GetPlungerate().GetValue(), 200.0);
    op.SetPlungerateMM(150);
    EXPECT_EQ(op.GetFeedrate().GetMM(), 150.0);
    op.SetFeedrateMM(90);
    EXPECT_EQ(op.GetPlungerate().GetMM(), 90.0);
}

TEST(DrillingOpTest, ToleranceRaisedToTheMinimum)
{
    rvOpDrilling op;
    op.SetTolerance(Dimension::MM(0.0005));
    EXPECT_EQ(op.GetTolerance().GetMM(), 0.001);
    // 0.002 inch is 0.0508 mm, above the minimum of 0.001 mm, so the value keeps both its number
    // and its unit.
    op.SetTolerance(Dimension::Inch(0.002));
    EXPECT_TRUE(op.GetTolerance().IsInch());
    EXPECT_EQ(op.GetTolerance().GetValue(), 0.002);
}

TEST(DrillingOpTest, ToolAndItsSpindleSpeed)
{
    rvOpDrilling op;
    std::shared_ptr<CTool> tool = Drill(5, 1);
    tool->SetRPM(2400);
    op.SetTool(tool);
    EXPECT_EQ(op.GetTool(), tool) << "the same tool, not a copy";
    EXPECT_EQ(op.CopyTool(), tool);
    EXPECT_EQ(op.GetRPM(), 2400);
    // Setting a tool overwrites the spindle speed with the tool's, so a speed of one's own has to
    // be set after the tool.
    op.SetRPM(1800);
    op.SetTool(nullptr);
    EXPECT_EQ(op.GetTool(), nullptr) << "an empty tool is stored too";
    EXPECT_EQ(op.GetRPM(), 1800) << "and leaves the spindle speed";
}

TEST(DrillingOpTest, CloneCopiesEverythingButTheMoves)
{
    rvOpDrilling op;
    op.SetName(L"Lid holes");
    std::shared_ptr<CTool> tool = Drill(4, 1);
    op.SetTool(tool);
    // Has to follow SetTool, which would replace it with the tool's speed.
    op.SetRPM(3100);
    op.SetFeedrateMM(120);
    op.SetTolerance(Dimension::MM(0.02));
    op.SetSpot(true);
    op.SetEnabled(false);
    op.SetVisible(false);
    op.AddLocation(1, 2, -3);
    op.AddLocation(4, 5, -6);
    ASSERT_TRUE(Calculate(op));
    // Two holes at three moves each. It also shows that a disabled, hidden operation is still
    // calculated, and that the copy has moves to leave behind.
    ASSERT_EQ(op.GetMoveCount(), 6);

    const std::shared_ptr<CMachineOp> copy = op.Clone();
    ASSERT_NE(copy, nullptr);
    auto* drilling = dynamic_cast<rvOpDrilling*>(copy.get());
    ASSERT_NE(drilling, nullptr);
    EXPECT_NE(drilling, &op);
    // A clone keeps the id, unlike a newly created operation, so the id alone does not tell the
    // two apart.
    EXPECT_EQ(drilling->GetId(), op.GetId());
    EXPECT_EQ(drilling->GetName(), L"Lid holes");
    EXPECT_EQ(drilling->GetTool(), tool) << "the tool shared";
    EXPECT_EQ(drilling->GetRPM(), 3100);
    EXPECT_EQ(drilling->GetFeedrate().GetMM(), 120.0);
    EXPECT_EQ(drilling->GetTolerance().GetMM(), 0.02);
    EXPECT_TRUE(drilling->IsSpot());
    EXPECT_FALSE(drilling->IsEnabled());
    EXPECT_FALSE(drilling->IsVisible());
    ASSERT_EQ(drilling->GetLocations().size(), 2u);
    EXPECT_EQ(drilling->GetLocations()[1].p.x, 4.0);
    EXPECT_EQ(drilling->GetLocations()[1].z, -6.0);
    EXPECT_EQ(drilling->GetMoveCount(), 0);
    // Without moves the copy must be calculated again, or it would drill nothing.
    EXPECT_TRUE(drilling->IsDirty());
    // Cloning leaves the source alone: only the copy has lost its moves and needs calculating.
    EXPECT_FALSE(op.IsDirty());

    drilling->AddLocation(7, 8, -9);
    EXPECT_EQ(op.GetLocations().size(), 2u) << "the copy's locations are its own";
}

}  // namespace

}  // namespace op_drilling_test
