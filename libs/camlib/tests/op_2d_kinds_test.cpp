// What the pocket, contour and stock-edge preparation share as operations:
// their place in the registry, their titles, which setters mark them for
// recalculation, the tool and tolerance rules, cloning and the output of a
// disabled or hidden operation. One table row per kind.
#include "camlib/machine_op_registry.h"
#include "camlib/op_contour.h"
#include "camlib/op_pocket.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "rv/translate.h"
#include "support/op_2d_fixtures.h"
#include "support/recording_output.h"
#include "support/scoped_translator.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

namespace op_2d_kinds_test {

namespace {

using namespace camlib::test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of the table every test below loops over. The name and the comment are separate fields
// because neither can be derived from the other: the pocket is named "Pocket" but sends "pocket",
// while the contour uses the same spelling for both.
struct Kind {
    const char* key;
    std::function<std::shared_ptr<CMachineOp2D>()> make;
    const wchar_t* name;  // the default name, untranslated
    const char* comment;  // the untranslated title sent to the sink
    const char* defaultsKey;
    // Goes through a function because the setter is called on the concrete class, while the tests
    // hold a CMachineOp2D.
    std::function<void(CMachineOp2D&, double)> setEntryAngle;
};

// A new kind joins every test by getting a row here. The class in make and the one in the cast
// must agree, as a dynamic_cast to a reference throws std::bad_cast when they do not.
const Kind kKinds[] = {
    {"pocket", [] { return std::make_shared<rvOpPocket>(); }, L"Pocket", "pocket", "pocketDefaults",
     [](CMachineOp2D& op, double a) { dynamic_cast<rvOpPocket&>(op).SetEntryAngle(a); }},
    {"contour", [] { return std::make_shared<rvOpContour>(); }, L"Contour", "Contour", "contourDefaults",
     [](CMachineOp2D& op, double a) { dynamic_cast<rvOpContour&>(op).SetEntryAngle(a); }},
    {"stockEdgePrep", [] { return std::make_shared<rvOpStockEdgePrep>(); }, L"Stock Edge Prep", "Stock Edge Prep",
     "stockEdgePrepDefaults",
     [](CMachineOp2D& op, double a) { dynamic_cast<rvOpStockEdgePrep&>(op).SetEntryAngle(a); }},
};

// An operation of the kind with a picked rectangle, calculated: every kind
// then holds moves.
std::shared_ptr<CMachineOp2D> Calculated(const Kind& kind)
{
    std::shared_ptr<CMachineOp2D> op = kind.make();
    op->AddContour(ContourSelection(ToPolylinef(RectLoop(5, 5, 35, 25), 0.0f)));
    // EXPECT rather than ASSERT, since the fatal form returns without a value and does not compile
    // in a function that returns one.
    EXPECT_TRUE(op->Calculate(Box(0, 0, -5, 40, 30, 5), RigidTransform(), MakeProgress()));
    // The title alone already counts as one call, so more than one is needed to prove that there
    // are moves.
    EXPECT_GT(Replay(*op).size(), 1u) << "the fixture must make moves";
    return op;
}

// A translator that brackets every text, installed for one test.
std::wstring Bracket(const char* text)
{
    // Widens char by char, which is enough for the ASCII titles used here: "Pocket" becomes
    // L"<Pocket>".
    return L"<" + std::wstring(text, text + std::strlen(text)) + L">";
}

using rv::test::ScopedTranslator;

TEST(TwoDimensionalKinds, RegisteredUnderTheirKeys)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.key);
        const std::shared_ptr<CMachineOp> op = CreateMachineOp(kind.key);
        ASSERT_NE(op, nullptr);
        EXPECT_STREQ(op->GetTypeName(), kind.key);
        EXPECT_STREQ(op->GetDefaultsKey(), kind.defaultsKey);
        EXPECT_NE(AsMachineOp2D(op), nullptr) << "a contour operation";
        EXPECT_FALSE(op->NeedsSurfaceModel());
        EXPECT_TRUE(op->IsNotRoughing());
        EXPECT_NE(CreateMachineOp(kind.key)->GetId(), op->GetId()) << "each creation a new id";
        std::string upper = kind.key;
        // Shifts the first letter from lower to upper case, "pocket" to "Pocket". This works only
        // while each key starts with a lower-case ASCII letter.
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        EXPECT_EQ(CreateMachineOp(upper), nullptr) << "keys are case-sensitive";

        // A creation by key gives a new id, but reading back from JSON must restore the saved one.
        const std::shared_ptr<CMachineOp> back = MachineOpFromJSON(op->ToJSON());
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->GetTypeName(), kind.key);
        EXPECT_EQ(back->GetId(), op->GetId());
        // Applied to a reference to a polymorphic class, typeid gives the type of the object
        // itself, so the concrete classes are compared and not CMachineOp with itself.
        const CMachineOp& read = *back;
        const CMachineOp& written = *op;
        EXPECT_EQ(typeid(read), typeid(written));
    }
}

TEST(TwoDimensionalKinds, TitlesAreTranslatedExceptTheComment)
{
    // Set before any operation is made, so that a title translated at construction is bracketed
    // just like one translated when it is read.
    const ScopedTranslator translator(Bracket);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.key);
        std::shared_ptr<CMachineOp2D> op = Calculated(kind);
        EXPECT_EQ(op->GetName(), L"<" + std::wstring(kind.name) + L">");
        auto progress = MakeProgress();
        RecordingOutput out;
        ASSERT_TRUE(op->Output(&out, progress));
        ASSERT_GT(out.calls.size(), 1u);
        EXPECT_EQ(out.calls[0], CommentCall(kind.comment));
        EXPECT_EQ(progress->GetMessage(), L"<" + std::wstring(kind.name) + L">")
            << "the progress message while the moves go out";
        EXPECT_TRUE(progress->IsDone());
    }
}

TEST(TwoDimensionalKinds, DisabledOrHiddenOperationsSendNothing)
{
    for (const Kind& kind : kKinds) {
        // Each pass switches off only one of the two, so either one alone must be enough to
        // silence the output.
        for (const bool hide : {false, true}) {
            SCOPED_TRACE(std::string(kind.key) + (hide ? ", hidden" : ", disabled"));
            std::shared_ptr<CMachineOp2D> op = Calculated(kind);
            if (hide)
                op->SetVisible(false);
            else
                op->SetEnabled(false);
            auto progress = MakeProgress();
            RecordingOutput out;
            // Skipping counts as success, unlike cancelling, which returns false. The progress
            // must still end as done although no move went out.
            EXPECT_TRUE(op->Output(&out, progress));
            EXPECT_TRUE(out.calls.empty());
            EXPECT_TRUE(progress->IsDone());
        }
    }
}

// A sink that cancels the output's progress tree when the first XY rapid
// arrives.
struct CancellingOutput : RecordingOutput {
    // Must be set before Output runs, and to the same object that Output is given; RapidXY
    // dereferences it without a check.
    std::shared_ptr<rv::progress> progress;
    void RapidXY(const Point& target) override
    {
        // Records before cancelling, so the move that triggers the cancel is itself in the list
        // and the count of two below includes it.
        RecordingOutput::RapidXY(target);
        progress->Cancel();
    }
};

TEST(TwoDimensionalKinds, CancellingTheOutputStopsAfterTheMoveThatSawIt)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.key);
        std::shared_ptr<CMachineOp2D> op = Calculated(kind);
        CancellingOutput out;
        out.progress = MakeProgress();
        EXPECT_FALSE(op->Output(&out, out.progress));
        // The title and the first move.
        ASSERT_EQ(out.calls.size(), 2u);
        EXPECT_EQ(out.calls[1].kind, OutputCall::Kind::RapidXY);
    }
}

TEST(TwoDimensionalKinds, WhichSettersMarkForRecalculation)
{
    // The rows that mark are those that feed the calculation of the path: tool, tolerance,
    // stepdown, contours and entry angle. Rates, spindle speed, visibility and name leave the
    // moves valid. A null tool still marks, although it does not replace the tool.
    struct Setter {
        const char* name;
        std::function<void(CMachineOp2D&, const Kind&)> set;
        bool marks;
    } const setters[] = {
        {"tool", [](CMachineOp2D& op, const Kind&) { op.SetTool(MakeDefaultCutoutTool()); }, true},
        {"null tool", [](CMachineOp2D& op, const Kind&) { op.SetTool(nullptr); }, true},
        {"tolerance", [](CMachineOp2D& op, const Kind&) { op.SetTolerance(Dimension::MM(0.05)); }, true},
        {"stepdown", [](CMachineOp2D& op, const Kind&) { op.SetStepdownMM(0.5); }, true},
        {"contour added", [](CMachineOp2D& op, const Kind&) { op.AddContour(ContourSelection()); }, true},
        {"contours cleared", [](CMachineOp2D& op, const Kind&) { op.ClearContours(); }, true},
        {"entry angle", [](CMachineOp2D& op, const Kind& k) { k.setEntryAngle(op, 10.0); }, true},
        {"feed rate", [](CMachineOp2D& op, const Kind&) { op.SetFeedrateMM(900.0); }, false},
        {"plunge rate", [](CMachineOp2D& op, const Kind&) { op.SetPlungerateMM(200.0); }, false},
        {"spindle speed", [](CMachineOp2D& op, const Kind&) { op.SetRPM(12000); }, false},
        {"enabled", [](CMachineOp2D& op, const Kind&) { op.SetEnabled(false); }, false},
        {"shown", [](CMachineOp2D& op, const Kind&) { op.SetVisible(false); }, false},
        {"name", [](CMachineOp2D& op, const Kind&) { op.SetName(L"Slot"); }, false},
        {"toolpath cleared", [](CMachineOp2D& op, const Kind&) { op.ClearToolpath(); }, false},
    };
    for (const Kind& kind : kKinds) {
        for (const Setter& s : setters) {
            SCOPED_TRACE(std::string(kind.key) + ": " + s.name);
            std::shared_ptr<CMachineOp2D> op = kind.make();
            // Gives every row the same clean start; without it, a row expecting no mark would
            // depend on the state a new operation begins in.
            op->MarkClean();
            s.set(*op, kind);
            EXPECT_EQ(op->IsDirty(), s.marks);
        }
    }
}

TEST(TwoDimensionalKinds, ToleranceIsRaisedToTheMinimum)
{
    for (const Kind& kind : kKinds) {
        // All of these must end at 0.001 mm. NaN is the hard one, as every ordered comparison with
        // it is false: a clamp that only asks whether the value is below the minimum would let it
        // through.
        for (const Dimension& tolerance :
             {Dimension::MM(0.0005), Dimension::MM(0.0), Dimension::MM(-1.0), Dimension::MM(kNaN), Dimension()}) {
            SCOPED_TRACE(kind.key);
            std::shared_ptr<CMachineOp2D> op = kind.make();
            op->SetTolerance(tolerance);
            EXPECT_EQ(op->GetTolerance().GetMM(), 0.001);
        }
        std::shared_ptr<CMachineOp2D> op = kind.make();
        // Above the minimum, so it is kept and only converted: 0.002 x 25.4 = 0.0508 mm.
        op->SetTolerance(Dimension::Inch(0.002));
        EXPECT_DOUBLE_EQ(op->GetTolerance().GetMM(), 0.0508);
    }
}

TEST(TwoDimensionalKinds, ToolBringsItsSpeedAndANullToolIsIgnored)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.key);
        std::shared_ptr<CMachineOp2D> op = kind.make();
        auto tool = MakeFlatTool(5, 0.25, 0.75, 0.25, 2.0, 3);
        tool->SetRPM(18000);
        op->SetTool(tool);
        EXPECT_EQ(op->GetTool(), tool) << "the same tool object";
        EXPECT_EQ(op->GetRPM(), 18000);
        // Moves the speed away from the tool's 18000, so that a null tool which applied the old
        // tool's speed again would be noticed.
        op->SetRPM(9000);
        op->SetTool(nullptr);
        EXPECT_EQ(op->GetTool(), tool);
        EXPECT_EQ(op->GetRPM(), 9000);
    }
}

TEST(TwoDimensionalKinds, CloneKeepsIdParametersAndContoursButHasNoMovesAndIsMarked)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.key);
        std::shared_ptr<CMachineOp2D> op = Calculated(kind);
        op->SetName(L"Slot");
        op->SetStepdownMM(1.25);
        // Clears the mark left by the setters above. The mark found on the copy must then come
        // from cloning, and the original must still be clean afterwards.
        op->MarkClean();

        const std::shared_ptr<CMachineOp> copy = op->Clone();
        ASSERT_NE(copy, nullptr);
        const CMachineOp& copied = *copy;
        const CMachineOp& original = *op;
        EXPECT_EQ(typeid(copied), typeid(original));
        EXPECT_EQ(copy->GetId(), op->GetId());
        EXPECT_EQ(copy->GetName(), L"Slot");
        EXPECT_EQ(copy->GetTool(), op->GetTool()) << "the tool is shared";
        const std::shared_ptr<CMachineOp2D> flat = AsMachineOp2D(copy);
        ASSERT_NE(flat, nullptr);
        EXPECT_EQ(flat->GetStepdown().GetMM(), 1.25);
        EXPECT_EQ(flat->GetContours()->size(), 1u);
        // Compares the pointers: the copy holds a contour list of its own with the same single
        // entry, whereas the tool above is the same object in both.
        EXPECT_NE(flat->GetContours(), op->GetContours());

        EXPECT_EQ(Replay(*copy).size(), 1u) << "only the title: the moves stay with the original";
        EXPECT_TRUE(copy->IsDirty()) << "a copy without moves must be calculated before it is output";
        EXPECT_FALSE(op->IsDirty());
        // The original must still have its moves, so cloning may not take them over or clear them.
        EXPECT_GT(Replay(*op).size(), 1u);
    }
}

}  // namespace

}  // namespace op_2d_kinds_test
