// The 2-D cut-out as an operation: its defaults, its setters and their
// limits, the tool rules, its place in the registry, its output, its
// region and its clone. The calculation is in op_cutout_calculate_test.cpp
// and op_cutout_plate_test.cpp, the JSON form in op_cutout_json_test.cpp.
#include "camlib/op_cutout.h"

#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_registry.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/translate.h"
#include "support/cutout_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/recording_output.h"
#include "support/scoped_translator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

namespace op_cutout_test {

namespace {

using namespace camlib::test;

// Compares unequal to everything, itself included, so a stored copy of it has to be checked with
// std::isnan and not with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A cut-out of the test plate, calculated coarsely (tolerance 0.1 mm).
std::shared_ptr<rvOp2D> Calculated()
{
    // The plate set-up lives only in this function, while the tests replay the operation after it
    // has returned. The moves must therefore belong to the operation and not to the set-up.
    PlateSetup plate = MakePlateSetup(PlateLayout());
    auto op = std::make_shared<rvOp2D>();
    op->SetTolerance(Dimension::MM(0.1));
    op->SetStepdown(Dimension::MM(3.0));
    std::wstring message;
    // EXPECT and not ASSERT, because a fatal googletest assertion cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(CalculateCutout(plate, op, &message));
    // The title alone makes one call, as the clone test shows, so only a count above one proves
    // that there are moves.
    EXPECT_GT(Replay(*op).size(), 1u) << "the fixture must make moves";
    return op;
}

// The first corner is added again at the end to close the contour: Region(0, 0, 5, 5) gives five
// points, the last at (0, 0) like the first. The contour is the region's only one, without
// islands.
MachineRegion::Polylines Region(float x0, float y0, float x1, float y1)
{
    CPolylinef p;
    for (const Pointf& q : {Pointf(x0, y0, 0), Pointf(x1, y0, 0), Pointf(x1, y1, 0), Pointf(x0, y1, 0)}) p.Add(q);
    p.Add(p[0]);
    return MachineRegion::Polylines({p});
}

TEST(CutoutOp, DefaultsOfANewCutout)
{
    rvOp2D op;
    const struct {
        const char* name;
        Dimension value;
        double inches;
    } lengths[] = {
        {"feed rate", op.GetFeedrate(), 5.0},       {"plunge rate", op.GetPlungerate(), 2.0},
        {"ramp rate", op.GetRampRate(), 2.0},       {"tolerance", op.GetTolerance(), 0.001},
        {"stepdown", op.GetStepdown(), 0.1},        {"arc-fit tolerance", op.GetArcFitTolerance(), 0.001},
    };
    // The unit is checked as well as the number, since GetValue gives the number in the
    // dimension's own unit: a stepdown of 0.1 mm would pass the second check alone.
    for (const auto& l : lengths) {
        SCOPED_TRACE(l.name);
        EXPECT_TRUE(l.value.IsInch());
        EXPECT_EQ(l.value.GetValue(), l.inches);
    }
    EXPECT_EQ(op.GetRPM(), 5000);
    EXPECT_EQ(op.GetRampAngle(), 3.0);
    EXPECT_FALSE(op.GetRampEntry());
    EXPECT_TRUE(op.GetClimb());
    EXPECT_FALSE(op.GetFullRetractsOnly());
    EXPECT_FALSE(op.GetEnableArcFit());
    // Fatal, because the next line dereferences the tool.
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_TRUE(op.GetTool()->IsSame(*MakeDefaultCutoutTool())) << "flat end mill #101, 1/8 inch, 3 flutes";
    EXPECT_TRUE(op.IsEnabled());
    EXPECT_TRUE(op.IsVisible());
    // A new operation has no moves yet, so it has to start out marked for calculation.
    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.IsNotRoughing());
    EXPECT_TRUE(op.NeedsSurfaceModel());
    EXPECT_FALSE(op.GetMachineRegion().HasContours());
    EXPECT_EQ(op.GetName(), L"2D Cutout");
    EXPECT_STREQ(op.GetDefaultsKey(), "twoDFinishDefaults");
    EXPECT_STREQ(op.GetTypeName(), "twod");
}

// The key is matched with its case, so "TwoD" makes nothing. The operation made counts as a 3D one
// in spite of its class name, and each creation gives a different id, unlike a clone, which keeps
// its source's.
TEST(CutoutOp, RegisteredAsASurfaceOperation)
{
    const std::shared_ptr<CMachineOp> op = CreateMachineOp("twod");
    ASSERT_NE(op, nullptr);
    // Through a reference to a polymorphic object typeid gives the dynamic type. The check below
    // thus demands rvOp2D itself, where a dynamic cast would also accept a class derived from it.
    const CMachineOp& made = *op;
    EXPECT_EQ(typeid(made), typeid(rvOp2D));
    EXPECT_NE(AsMachineOp3D(op), nullptr);
    EXPECT_EQ(AsMachineOp2D(op), nullptr);
    EXPECT_NE(CreateMachineOp("twod")->GetId(), op->GetId());
    EXPECT_EQ(CreateMachineOp("TwoD"), nullptr);
}

// Three ways to treat a bad value are pinned here: the ramp angle is clamped to 1..89 degrees and
// ignores a value that is not a number, the stepdown is stored as given, and the tolerance is
// raised to a floor of 0.001 mm.
TEST(CutoutOp, SettersKeepTheirLimits)
{
    struct Angle {
        double given;
        double stored;
    } const angles[] = {{0.5, 1.0}, {1.0, 1.0}, {45.0, 45.0}, {89.0, 89.0}, {120.0, 89.0}, {-3.0, 1.0}};
    // A new operation for each row, so that a setter that did nothing would leave the default of 3
    // degrees and fail. For example 120 is stored as 89, and both 0.5 and -3 as 1.
    for (const Angle& a : angles) {
        SCOPED_TRACE(a.given);
        rvOp2D op;
        op.SetRampAngle(a.given);
        EXPECT_EQ(op.GetRampAngle(), a.stored);
    }
    rvOp2D op;
    op.SetRampAngle(10.0);
    // Both the constructor and the setter above leave the operation marked. Without this the check
    // below could not show that the ignored value left the mark alone.
    op.MarkClean();
    op.SetRampAngle(kNaN);
    EXPECT_EQ(op.GetRampAngle(), 10.0) << "not a number: ignored";
    EXPECT_FALSE(op.IsDirty());

    // The calculation, not the setter, refuses a stepdown it cannot cut
    // with (op_cutout_calculate_test.cpp).
    for (const Dimension& value : {Dimension::Inch(0.05), Dimension::MM(1.5), Dimension::MM(0.0),
                                   Dimension::MM(-1.5), Dimension::MM(kNaN), Dimension()}) {
        SCOPED_TRACE(value.GetValue());
        rvOp2D stepped;
        stepped.MarkClean();
        stepped.SetStepdown(value);
        EXPECT_TRUE(stepped.IsDirty());
        const Dimension back = stepped.GetStepdown();
        // Unit and set state are compared apart from the number, so that an unset Dimension must
        // come back unset and not as some number in a default unit.
        EXPECT_EQ(back.GetUnits(), value.GetUnits());
        EXPECT_EQ(back.IsSet(), value.IsSet());
        if (std::isnan(value.GetValue())) {
            EXPECT_TRUE(std::isnan(back.GetValue()));
        } else {
            EXPECT_EQ(back.GetValue(), value.GetValue());
        }
    }

    // Too small, zero, negative, not a number and unset all end at the same floor: 0.0001 mm is
    // read back as 0.001 mm.
    for (const Dimension& tolerance :
         {Dimension::MM(0.0001), Dimension::MM(0.0), Dimension::MM(-1.0), Dimension::MM(kNaN), Dimension()}) {
        rvOp2D low;
        low.SetTolerance(tolerance);
        EXPECT_EQ(low.GetTolerance().GetMM(), 0.001);
    }
    // 0.002 inch is 0.0508 mm, well above the floor, so nothing is replaced and the unit given
    // must survive.
    op.SetTolerance(Dimension::Inch(0.002));
    EXPECT_TRUE(op.GetTolerance().IsInch()) << "kept in its unit";
}

// What shapes the toolpath marks the operation; feed, plunge rate, spindle speed, name and the two
// switches do not. The ramp rate does mark, unlike the other two rates. Marking does not depend on
// a change: setting a tool like the default or clearing a region that is already empty marks too.
TEST(CutoutOp, WhichSettersMarkForRecalculation)
{
    struct Setter {
        const char* name;
        std::function<void(rvOp2D&)> set;
        bool marks;
    } const setters[] = {
        {"tool", [](rvOp2D& op) { op.SetTool(MakeDefaultCutoutTool()); }, true},
        {"null tool", [](rvOp2D& op) { op.SetTool(nullptr); }, true},
        {"tolerance", [](rvOp2D& op) { op.SetTolerance(Dimension::MM(0.05)); }, true},
        {"stepdown", [](rvOp2D& op) { op.SetStepdown(Dimension::MM(0.5)); }, true},
        {"ramp angle", [](rvOp2D& op) { op.SetRampAngle(10.0); }, true},
        {"ramp entry", [](rvOp2D& op) { op.SetRampEntry(true); }, true},
        {"ramp rate", [](rvOp2D& op) { op.SetRampRate(Dimension::MM(300.0)); }, true},
        {"climb", [](rvOp2D& op) { op.SetClimb(false); }, true},
        {"full retracts only", [](rvOp2D& op) { op.SetFullRetractsOnly(true); }, true},
        {"arc fitting", [](rvOp2D& op) { op.SetEnableArcFit(true); }, true},
        {"arc-fit tolerance", [](rvOp2D& op) { op.SetArcFitTolerance(Dimension::MM(0.01)); }, true},
        {"region", [](rvOp2D& op) { EXPECT_TRUE(op.SetMachineRegion(Region(0, 0, 5, 5))); }, true},
        {"region cleared", [](rvOp2D& op) { op.ClearMachineRegion(); }, true},
        {"toolpath cleared", [](rvOp2D& op) { op.ClearToolpath(); }, true},
        {"feed rate", [](rvOp2D& op) { op.SetFeedrateMM(900.0); }, false},
        {"plunge rate", [](rvOp2D& op) { op.SetPlungerateMM(200.0); }, false},
        {"spindle speed", [](rvOp2D& op) { op.SetRPM(12000); }, false},
        {"enabled", [](rvOp2D& op) { op.SetEnabled(false); }, false},
        {"shown", [](rvOp2D& op) { op.SetVisible(false); }, false},
        {"name", [](rvOp2D& op) { op.SetName(L"Free the part"); }, false},
    };
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        // Each setter gets its own cleaned operation, since a new one is already marked and a mark
        // left by an earlier row would hide a setter that fails to mark.
        rvOp2D op;
        op.MarkClean();
        s.set(op);
        EXPECT_EQ(op.IsDirty(), s.marks);
    }
}

// The replacement is the general operation tool, not the cut-out's own default that a new
// operation starts with. The spindle speed comes along with whichever tool is taken.
TEST(CutoutOp, AMissingOrInvalidToolIsReplacedByTheOperationTool)
{
    auto tool = MakeFlatTool(5, 0.25, 0.75, 0.25, 2.0, 3);
    tool->SetRPM(18000);
    rvOp2D op;
    op.SetTool(tool);
    EXPECT_EQ(op.GetTool(), tool) << "the same tool object";
    EXPECT_EQ(op.GetRPM(), 18000);

    // Not null but unusable: the replacement has to depend on the tool being valid, not only on
    // the pointer.
    auto invalid = MakeFlatTool(6, 0.0, 0.75, 0.25, 2.0, 3);  // no diameter
    for (const std::shared_ptr<CTool>& given : {std::shared_ptr<CTool>(), invalid}) {
        SCOPED_TRACE(given ? "no diameter" : "none");
        op.SetTool(given);
        ASSERT_NE(op.GetTool(), nullptr);
        EXPECT_TRUE(op.GetTool()->IsSame(*MakeDefaultOperationTool())) << "flat end mill #102";
        // The speed belongs to the replacement now; the 18000 taken over from the first tool must
        // not linger.
        EXPECT_EQ(op.GetRPM(), MakeDefaultOperationTool()->GetRPM());
    }

    // A JSON object without "tool" leaves a tool without a diameter, which
    // the operation never hands out.
    json_value object = rvOp2D().ToJSON();
    object.RemoveMember("tool");
    rvOp2D read;
    read.FromJSON(object);
    // CopyTool is asked before GetTool has been called on this object, so it has to put in the
    // replacement by itself.
    ASSERT_NE(read.CopyTool(), nullptr);
    EXPECT_TRUE(read.CopyTool()->IsValid());
    // Equal pointers show that one replacement was made and stored, not a new one at each call.
    EXPECT_EQ(read.CopyTool(), read.GetTool()) << "the replacement is kept";
}

TEST(CutoutOp, RegionIsCopiedAndCleared)
{
    rvOp2D op;
    MachineRegion::Polylines region = Region(1, 2, 3, 4);
    EXPECT_TRUE(op.SetMachineRegion(region));
    // Emptying the caller's region after the call would empty the operation's too if the two
    // shared their contours.
    region.Clear();
    ASSERT_TRUE(op.GetMachineRegion().HasContours()) << "a copy, not the caller's region";
    // (2, 3) is the middle of the rectangle from (1, 2) to (3, 4).
    EXPECT_TRUE(op.GetMachineRegion().Contains(Point(2, 3, 0)));
    op.ClearMachineRegion();
    EXPECT_FALSE(op.GetMachineRegion().HasContours());
    EXPECT_TRUE(op.GetMachineRegion().islands.empty());
}

// A translator that brackets every text, installed for one test.
std::wstring Bracket(const char* text)
{
    // Widens the text character by character, which is enough for the plain ASCII titles used
    // here.
    return L"<" + std::wstring(text, text + std::strlen(text)) + L">";
}

using rv::test::ScopedTranslator;

// A sink that cancels the output's progress tree when the first XY rapid
// arrives.
struct CancellingOutput : RecordingOutput {
    // Must be set before the sink is used, and to the same node that is given to Output; otherwise
    // the cancel would not reach the loop that sends the moves.
    std::shared_ptr<rv::progress> progress;
    void RapidXY(const Point& target) override
    {
        // Recorded before the cancel, so the move that triggers it is still among the calls.
        RecordingOutput::RapidXY(target);
        progress->Cancel();
    }
};

TEST(CutoutOp, Output)
{
    const std::shared_ptr<rvOp2D> op = Calculated();
    {
        SCOPED_TRACE("the title, translated as the progress message only, then every move");
        // Installed for this block alone. The title sent to the machine output stays untranslated
        // while the operation's name and the progress message are translated.
        const ScopedTranslator translator(Bracket);
        EXPECT_EQ(op->GetName(), L"<2D Cutout>");
        auto progress = MakeProgress();
        RecordingOutput out;
        ASSERT_TRUE(op->Output(&out, progress));
        ASSERT_GT(out.calls.size(), 1u);
        EXPECT_EQ(out.calls[0], CommentCall("2D Cutout"));
        EXPECT_EQ(progress->GetMessage(), L"<2D Cutout>");
        EXPECT_TRUE(progress->IsDone());
    }
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden: nothing, not even the title" : "disabled: nothing, not even the title");
        // Each pass turns off exactly one switch: with hide false the operation is visible but
        // disabled, with hide true it is enabled but hidden. Either one alone must silence it.
        op->SetVisible(!hide);
        op->SetEnabled(hide);
        auto progress = MakeProgress();
        RecordingOutput out;
        // Writing nothing is a success here, not a failure, and the progress still has to be
        // finished.
        EXPECT_TRUE(op->Output(&out, progress));
        EXPECT_TRUE(out.calls.empty());
        EXPECT_TRUE(progress->IsDone());
    }
    // The last pass leaves the operation hidden, and the cancel below needs one that writes.
    op->SetVisible(true);
    op->SetEnabled(true);
    {
        SCOPED_TRACE("cancelled: stops after the move that saw it");
        CancellingOutput out;
        out.progress = MakeProgress();
        EXPECT_FALSE(op->Output(&out, out.progress));
        // The title and the first rapid; the rest of the moves must not follow.
        ASSERT_EQ(out.calls.size(), 2u);
        EXPECT_EQ(out.calls[1].kind, OutputCall::Kind::RapidXY);
    }
}

// What the window shows after the operation's name once the job is
// calculated: one sentence for each thing left undone, the number in it.
TEST(CutoutOp, TheNoticeTellsWhatIsLeftUndoneOneSentenceEach)
{
    // The counts stand in the order of their sentences in the notice. A count of zero adds
    // nothing, one takes the singular, and sentences are joined by a semicolon, so all zeros give
    // an empty text.
    struct Case {
        int tooSmall, leftUncut, plungedPasses;
        const wchar_t* notice;
    } const cases[] = {
        {0, 0, 0, L""},
        {1, 0, 0, L"1 opening is too small for the cutter and is not cut"},
        {4, 0, 0, L"4 openings are too small for the cutter and are not cut"},
        {0, 1, 0, L"1 slot or notch is too narrow for the cutter and is left uncut"},
        {0, 3, 0, L"3 slots or notches are too narrow for the cutter and are left uncut"},
        {0, 0, 1, L"1 pass is plunged into, not ramped: its contour is too short to carry the ramp"},
        {0, 0, 6, L"6 passes are plunged into, not ramped: their contours are too short to carry the ramp"},
        {2, 0, 1,
         L"2 openings are too small for the cutter and are not cut; 1 pass is plunged into, not ramped: its contour "
         L"is too short to carry the ramp"},
        {1, 2, 0,
         L"1 opening is too small for the cutter and is not cut; 2 slots or notches are too narrow for the cutter "
         L"and are left uncut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tooSmall << " too small, " << c.leftUncut << " left uncut, "
                                        << c.plungedPasses << " plunged");
        CutoutShortfalls shortfalls;
        shortfalls.tooSmall = c.tooSmall;
        shortfalls.leftUncut.slots = c.leftUncut;
        shortfalls.plungedPasses = c.plungedPasses;
        EXPECT_EQ(CutoutNotice(shortfalls), c.notice);
    }
}

// The values set here differ from the defaults, so a parameter that Clone forgot would show up as
// its default in the copy.
TEST(CutoutOp, CloneKeepsIdNameRegionAndParametersButHasNoMovesAndIsMarked)
{
    const std::shared_ptr<rvOp2D> op = Calculated();
    op->SetName(L"Free the part");
    op->SetMachineRegion(Region(0, 0, 40, 30));
    op->SetRampEntry(true);
    op->SetRampAngle(7.0);
    op->SetRampRate(Dimension::MM(150.0));
    op->SetClimb(false);
    op->SetFullRetractsOnly(true);
    op->SetEnableArcFit(true);
    op->SetArcFitTolerance(Dimension::MM(0.02));
    op->SetVisible(false);
    // The setters above have marked the original. Cleaned now, it lets the check on the copy show
    // that Clone sets the mark by itself and does not take it over.
    op->MarkClean();

    const std::shared_ptr<CMachineOp> made = op->Clone();
    // Clone returns the base type; the cast shows that the copy is a cut-out again and gives
    // access to its own getters.
    const auto copy = std::dynamic_pointer_cast<rvOp2D>(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), op->GetId());
    EXPECT_EQ(copy->GetName(), L"Free the part");
    EXPECT_EQ(copy->GetTool(), op->GetTool()) << "the tool is shared";
    EXPECT_TRUE(copy->GetMachineRegion().Contains(Point(20, 15, 0)));
    EXPECT_EQ(copy->GetStepdown().GetMM(), 3.0);
    EXPECT_EQ(copy->GetTolerance().GetMM(), 0.1);
    EXPECT_TRUE(copy->GetRampEntry());
    EXPECT_EQ(copy->GetRampAngle(), 7.0);
    EXPECT_EQ(copy->GetRampRate().GetMM(), 150.0);
    EXPECT_FALSE(copy->GetClimb());
    EXPECT_TRUE(copy->GetFullRetractsOnly());
    EXPECT_TRUE(copy->GetEnableArcFit());
    EXPECT_EQ(copy->GetArcFitTolerance().GetMM(), 0.02);
    EXPECT_FALSE(copy->IsVisible());

    // A hidden operation writes nothing, not even the title, so both are shown before they are
    // replayed. Showing does not mark, so the original is still clean for the check below.
    copy->SetVisible(true);
    op->SetVisible(true);
    EXPECT_EQ(Replay(*copy).size(), 1u) << "only the title: the moves stay with the original";
    EXPECT_TRUE(copy->IsDirty()) << "a copy without moves must be calculated before it is output";
    EXPECT_FALSE(op->IsDirty());
    EXPECT_GT(Replay(*op).size(), 1u);
}

}  // namespace

}  // namespace op_cutout_test
