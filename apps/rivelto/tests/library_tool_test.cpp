// A tool is known by its number in the tool library: the tool an operation
// holds (from its kind's saved defaults, or kept in the job) stands for the
// library's tool of its id, else of its number, when its dialog opens; a
// tool that cannot cut is replaced by the default operation tool, the
// library's of that number when it holds one. Through the commands: a new
// toolpath after the library's tool was edited shows the edited tool with
// the cutting values suggested for it, an edited toolpath shows it too and
// says so, and a toolpath holding a copy of a tool edited in the tool
// dialog takes the edit and must be calculated again.
#include "app/library_tool.h"

#include "support/app_fixture.h"
#include "support/flat_tool.h"
#include "support/inspect_job.h"
#include "support/quick_flip_answers.h"
#include "support/stl_fixtures.h"
#include "support/toolpath_id_params.h"
#include "support/toolpath_kinds.h"

#include "app/preferences.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/contour_values.h"
#include "dialog_logic/cutout_values.h"
#include "dialog_logic/facing_values.h"
#include "dialog_logic/finish_values.h"
#include "dialog_logic/operation_defaults.h"
#include "dialog_logic/parallel_finish_values.h"
#include "dialog_logic/pencil_values.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_prep_values.h"
#include "dialog_logic/waterline_values.h"

#include "camlib/cam_setup.h"
#include "camlib/feeds_speeds.h"
#include "camlib/op_face.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace library_tool_test {

namespace {

using rivelto::test::AnswerQuickFlip;
using rivelto::test::AppFixture;
using rivelto::test::MillimetreTwin;
using rivelto::test::ToolpathKind;
using rivelto::test::ToolpathKinds;

// The tool as a job file or the saved defaults give it back: read from its
// JSON (millimetres), the same id.
std::shared_ptr<CTool> ReadBack(const CTool& tool)
{
    auto copy = std::make_shared<CTool>();
    EXPECT_TRUE(copy->FromJSON(tool.ToJSON()));
    return copy;
}

// The default tools' #201: a flat 1/4 in end mill.
std::shared_ptr<CTool> Quarter201()
{
    return MakeFlatTool(201, 0.25, 0.75, 0.25, 1.5, 2);
}

TEST(LibraryTool, AToolStandsForTheLibrarysToolOfItsIdElseOfItsNumber)
{
    CToolLibrary library;
    const std::shared_ptr<CTool> t201 = Quarter201();
    const std::shared_ptr<CTool> t102 = MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2);
    const std::shared_ptr<CTool> other102 = MakeBallTool(102, 0.25, 0.75, 0.25, 1.5, 2);
    ASSERT_TRUE(library.Add(t201));
    ASSERT_TRUE(library.Add(other102));  // two tools of one number: the user's doing
    ASSERT_TRUE(library.Add(t102));

    const std::shared_ptr<CTool> copy201 = ReadBack(*t201);  // before the edit
    const std::shared_ptr<CTool> renumbered = ReadBack(*t201);
    renumbered->SetToolNumber(7);
    const std::shared_ptr<CTool> stranger201 = Quarter201();  // an id of its own, the same values
    const std::shared_ptr<CTool> wider201 = MakeFlatTool(201, 0.5, 0.75, 0.5, 1.5, 2);
    const std::shared_ptr<CTool> twin102 = MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2);
    const std::shared_ptr<CTool> defaultTool = MakeDefaultOperationTool();  // #102, longer flutes
    const std::shared_ptr<CTool> mm102 = MillimetreTwin(*twin102);
    const std::shared_ptr<CTool> t9 = MakeFlatTool(9, 0.25, 0.75, 0.25, 1.5, 2);
    const std::shared_ptr<CTool> slower102 = MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2);
    slower102->SetFeedrate(Dimension(0, 12.5));
    const std::shared_ptr<CTool> t301 = MakeFlatTool(301, 0.25, 0.75, 0.25, 1.5, 2);
    const std::shared_ptr<CTool> faster301 = MakeFlatTool(301, 0.25, 0.75, 0.25, 1.5, 2);
    faster301->SetRPM(24000);
    ASSERT_TRUE(library.Add(t301));
    ASSERT_TRUE(library.Add(faster301));
    const std::shared_ptr<CTool> wider301 = MakeFlatTool(301, 0.5, 0.75, 0.5, 1.5, 2);

    struct Case {
        const char* why;
        std::shared_ptr<CTool> tool;
        std::shared_ptr<CTool> found;
        LibraryMatch match;
    };
    const Case cases[] = {
        {"the library's own object", t201, t201, LibraryMatch::Same},
        {"a copy read back from a file", copy201, t201, LibraryMatch::Same},
        {"a copy renumbered: its id wins", renumbered, t201, LibraryMatch::Changed},
        {"another id, the same values", stranger201, t201, LibraryMatch::Same},
        {"another id, other values", wider201, t201, LibraryMatch::Changed},
        {"of two tools with its number, the one alike", twin102, t102, LibraryMatch::Same},
        {"in millimetres, the same cutter and data", mm102, t102, LibraryMatch::Same},
        {"of two tools with its number, the same cutter with other data", slower102, t102, LibraryMatch::Changed},
        {"its number names two other cutters: its own stays", defaultTool, defaultTool, LibraryMatch::Ambiguous},
        {"its number names one other cutter twice: the first", wider301, t301, LibraryMatch::Changed},
        {"a number the library lacks", t9, t9, LibraryMatch::None},
        {"no tool", nullptr, nullptr, LibraryMatch::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const LibraryTool found = FindLibraryTool(library, c.tool);
        EXPECT_EQ(found.tool, c.found);
        EXPECT_EQ(found.match, c.match);
    }

    // The library's #201 edited in place: the copy made before now differs.
    t201->SetDiameter(0.5);
    const LibraryTool edited = FindLibraryTool(library, copy201);
    EXPECT_EQ(edited.tool, t201);
    EXPECT_EQ(edited.match, LibraryMatch::Changed);
}

TEST(LibraryTool, SameCutterComparesTheCutterInMillimetresAndSameValuesAlsoItsNumberAndData)
{
    const std::shared_ptr<CTool> inch = MakeFlatTool(5, 0.25, 0.75, 0.25, 1.5, 2);
    auto mm = std::make_shared<CTool>();
    mm->SetUnits(1);
    mm->SetToolNumber(5);
    mm->SetDiameter(6.35);
    mm->SetFluteLength(19.05);
    mm->SetShaftDiameter(6.35);
    mm->SetOverallLength(38.1);
    struct Case {
        const char* why;
        std::function<void(CTool&)> change;
        bool sameCutter;
        bool sameValues;
    };
    const Case cases[] = {
        {"nothing changed", [](CTool&) {}, true, true},
        {"the shank", [](CTool& t) { t.SetShaftDiameter(0.375); }, false, false},
        {"the overall length by 1e-5 in (2.5e-4 mm)", [](CTool& t) { t.SetOverallLength(1.50001); }, false, false},
        {"the overall length by 1e-6 in (2.5e-5 mm)", [](CTool& t) { t.SetOverallLength(1.500001); }, true, true},
        {"a ball nose", [](CTool& t) { t.SetCornerRadius(0.125); }, false, false},
        {"three flutes", [](CTool& t) { t.SetNumFlutes(3); }, false, false},
        {"a taper", [](CTool& t) { t.SetTaperAngle(1.0); }, false, false},
        {"the number", [](CTool& t) { t.SetToolNumber(6); }, true, false},
        {"the spindle speed", [](CTool& t) { t.SetRPM(12000); }, true, false},
        {"the feed rate", [](CTool& t) { t.SetFeedrate(Dimension(0, 40.0)); }, true, false},
        {"manual cutting data", [](CTool& t) { t.SetAutomaticParameters(false); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CTool changed = *inch;
        c.change(changed);
        EXPECT_EQ(SameCutter(changed, *inch), c.sameCutter);
        EXPECT_EQ(SameCutter(*inch, changed), c.sameCutter);
        EXPECT_EQ(SameToolValues(changed, *inch), c.sameValues);
    }
    EXPECT_TRUE(SameCutter(*mm, *inch)) << "the millimetre twin is the same cutter";
    EXPECT_FALSE(inch->IsSame(*mm)) << "which the library's own test does not see";
}

TEST(LibraryTool, ANewOperationGetsItsSavedToolAsTheLibraryHoldsItElseARealDefault)
{
    const std::shared_ptr<CTool> t201 = Quarter201();
    const std::shared_ptr<CTool> t102 = MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2);
    const std::shared_ptr<CTool> saved201 = ReadBack(*t201);
    t201->SetDiameter(0.5);
    t201->SetShaftDiameter(0.5);
    const std::shared_ptr<CTool> unknown = MakeFlatTool(33, 0.2, 0.5, 0.2, 1.0, 2);
    const std::shared_ptr<CTool> noDiameter = MakeTool();  // "Ball 0.000 in, #1"

    CToolLibrary empty;
    CToolLibrary defaults;  // #201 (edited) and #102 as the default tools have them
    ASSERT_TRUE(defaults.Add(t201));
    ASSERT_TRUE(defaults.Add(t102));
    // #102 names two cutters, neither the default operation tool (its flutes
    // are longer).
    CToolLibrary shared102;
    ASSERT_TRUE(shared102.Add(MakeBallTool(102, 0.25, 0.75, 0.25, 1.5, 2)));
    ASSERT_TRUE(shared102.Add(t102));
    const std::shared_ptr<CTool> saved102 = MakeDefaultOperationTool();

    struct Case {
        const char* why;
        const CToolLibrary& library;
        std::shared_ptr<CTool> saved;
        std::shared_ptr<CTool> tool;  // null: a new default operation tool
        bool changed;
        bool ambiguous;
    };
    const Case cases[] = {
        {"the saved tool, edited in the library since", defaults, saved201, t201, true, false},
        {"the library's own tool", defaults, t102, t102, false, false},
        {"a tool the library does not hold", defaults, unknown, unknown, false, false},
        {"no tool saved: the library's #102", defaults, nullptr, t102, true, false},
        {"a tool without a diameter: the library's #102", defaults, noDiameter, t102, true, false},
        {"a tool without a diameter, nothing in the library", empty, noDiameter, nullptr, true, false},
        {"its number names two other cutters: the saved tool stays", shared102, saved102, saved102, false, true},
        {"a tool without a diameter, #102 naming two others", shared102, noDiameter, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ToolTakenOver taken = NewOperationTool(c.library, c.saved);
        ASSERT_TRUE(taken.tool);
        EXPECT_TRUE(taken.tool->IsValid());
        if (c.tool) {
            EXPECT_EQ(taken.tool, c.tool);
        } else {
            EXPECT_TRUE(SameToolValues(*taken.tool, *MakeDefaultOperationTool()));
        }
        EXPECT_EQ(taken.changed, c.changed);
        EXPECT_EQ(taken.ambiguous, c.ambiguous);
    }
    // An operation's own tool: none stays none.
    const ToolTakenOver none = KeptOperationTool(defaults, nullptr);
    EXPECT_FALSE(none.tool);
    EXPECT_FALSE(none.changed);
}

// The commands over the scripted host: a 40 × 30 × 10 box, the library's
// #201 a 1/4 in end mill.
class LibraryToolCommands : public AppFixture {
protected:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        doc->SetGeometry(rivelto::test::PartModel(rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        SetDisplayMM(app->GetPreferences(), true);
        t201 = Quarter201();
        ASSERT_TRUE(doc->GetToolLibrary().Add(t201));
    }

    // The library's #201 made a 1/2 in end mill in the tool dialog.
    void WidenTool201()
    {
        ui.AnswerTool(
            [](CToolLibrary& tools) {
                tools.GetTool(0)->SetDiameter(0.5);
                tools.GetTool(0)->SetShaftDiameter(0.5);
            },
            -1);
        ASSERT_TRUE(app->ExecuteCommand("ListTools"));
    }

    CutParameters Suggested(CutValuesFunction cut, const std::shared_ptr<CTool>& tool)
    {
        return cut(app->GetSelectedMachine(), doc->GetMaterial(), tool, false);
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CTool> t201;
};

// What one kind's dialog opened with.
struct Shown {
    std::shared_ptr<CTool> tool;
    double feedrate = 0.0;
    std::wstring note;  // what the dialog says of its tool
};

// What a dialog's values show.
template <class Values>
Shown ShownBy(const Values& values)
{
    return {values.tool, values.feedrate, {}};
}
template <>
Shown ShownBy(const FacingDialogValues& values)
{
    return {values.parameters.tool, values.parameters.feedrate, {}};
}
template <>
Shown ShownBy(const StockPrepDialogValues& values)
{
    return {values.parameters.tool, values.parameters.feedrate, {}};
}

// A kind's dialog answered with `cancel`, what it showed recorded.
template <class Values, class End>
std::function<void(ScriptedUiHost&, Shown&)> Cancelling(
    void (ScriptedUiHost::*answer)(std::function<End(Values&, const ToolChoiceServices&)>), End cancel)
{
    return [answer, cancel](ScriptedUiHost& ui, Shown& shown) {
        (ui.*answer)([&shown, cancel](Values& values, const ToolChoiceServices& services) {
            shown = ShownBy(values);
            shown.note = services.toolNote;
            return cancel;
        });
    };
}

// A kind's dialog, answered with Cancel recording what it showed, and the
// cutting-value function of a tool chosen in it.
struct KindDialog {
    std::function<void(ScriptedUiHost&, Shown&)> answer;
    CutValuesFunction choiceCut;
};

// The dialog of the kind (of ToolpathKinds()) that the command makes.
const KindDialog& DialogOf(const std::string& command)
{
    using Host = ScriptedUiHost;
    const ContourDialogEnd cancel = ContourDialogEnd::Cancel;
    static const std::map<std::string, KindDialog> dialogs = {
        {"roughing_toolpath", {Cancelling(&Host::AnswerRoughDialog, false), &GetCutParametersHeavy}},
        {"finishing3d_toolpath", {Cancelling(&Host::AnswerFinishDialog, false), &GetCutParametersLight}},
        {"parallel_finish_toolpath", {Cancelling(&Host::AnswerParallelDialog, false), &GetCutParametersLight}},
        {"waterline_finish_toolpath", {Cancelling(&Host::AnswerWaterlineDialog, false), &GetCutParametersLight}},
        {"pencil_finish_toolpath", {Cancelling(&Host::AnswerPencilDialog, false), &GetCutParametersLight}},
        {"cutout_toolpath", {Cancelling(&Host::AnswerCutoutDialog, false), &GetCutParametersHeavy}},
        {"facing_toolpath", {Cancelling(&Host::AnswerFacingDialog, false), &GetCutParametersHeavy}},
        {"StockPrepToolpath", {Cancelling(&Host::AnswerStockPrepDialog, false), &GetCutParametersHeavy}},
        {"toolpath_contour", {Cancelling(&Host::AnswerContourDialog, cancel), &GetCutParametersHeavy}},
        {"toolpath_pocket", {Cancelling(&Host::AnswerContourDialog, cancel), &GetCutParametersHeavy}},
    };
    return dialogs.at(command);
}

// The reported case, for every kind: the last accepted toolpath used #201
// as a 1/4 in end mill; the library's #201 is then made 1/2 in. The next new
// toolpath opens with the library's 1/2 in tool and the cutting values
// suggested for it, and says nothing.
TEST_F(LibraryToolCommands, ANewToolpathOpensWithTheLibrarysEditedToolOfTheSavedNumber)
{
    for (const ToolpathKind& kind : ToolpathKinds()) {
        SCOPED_TRACE(kind.command);
        ui.ClearCalls();
        t201->SetDiameter(0.25);  // as it was when that toolpath was accepted
        t201->SetShaftDiameter(0.25);
        const std::shared_ptr<CMachineOp> last = kind.make();
        last->SetTool(t201);
        SaveOperationDefaults(app->GetPreferences(), *last);
        WidenTool201();

        Shown shown;
        DialogOf(kind.command).answer(ui, shown);
        app->ExecuteCommand(kind.command);
        ASSERT_TRUE(shown.tool);
        EXPECT_EQ(shown.tool, t201) << "the library's own tool";
        EXPECT_EQ(shown.tool->GetShortName(), L"End 0.500 in, #201");
        EXPECT_DOUBLE_EQ(shown.feedrate, Suggested(kind.cut, t201).feedrate);
        EXPECT_TRUE(ui.Messages().empty()) << ToNarrow(ui.Messages().at(0));
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

// An existing toolpath whose tool is a copy of #201 (a job file's): its
// dialog shows the library's edited #201 with the cutting values for it and
// says so; Cancel leaves the toolpath as it was.
TEST_F(LibraryToolCommands, AnEditedToolpathShowsTheLibrarysToolAndSaysSo)
{
    for (const ToolpathKind& kind : ToolpathKinds()) {
        SCOPED_TRACE(kind.command);
        ui.ClearCalls();
        job->ClearOperations();
        t201->SetDiameter(0.25);
        t201->SetShaftDiameter(0.25);
        const std::shared_ptr<CMachineOp> op = kind.make();
        const std::shared_ptr<CTool> copy = ReadBack(*t201);
        op->SetTool(copy);
        job->AddOperation(op);
        t201->SetDiameter(0.5);
        t201->SetShaftDiameter(0.5);

        Shown shown;
        DialogOf(kind.command).answer(ui, shown);
        app->ExecuteCommand(kind.command, rivelto::test::WithId(op->GetId()));
        ASSERT_TRUE(shown.tool);
        EXPECT_EQ(shown.tool, t201);
        EXPECT_DOUBLE_EQ(shown.feedrate, Suggested(DialogOf(kind.command).choiceCut, t201).feedrate);
        const std::wstring said = L"The tool library's tool #201 is now End 0.500 in, #201; toolpath '" +
                                  op->GetName() + L"' was set up with End 0.250 in, #201.\n";
        EXPECT_EQ(shown.note.substr(0, said.size()), said) << ToNarrow(shown.note);
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_EQ(op->CopyTool(), copy) << "cancelled: the toolpath keeps its own";
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

// The reported case: a roughing set up with the library's own #201 (1/4
// in) at 50 % and 3000 rpm; #201 is then made 1/2 in in the tool list.
// The toolpath takes the edit at once; its dialog then shows the stepover
// still 50 % and the speed suggested for the new tool, and says what
// changed. Cancel keeps the toolpath as it is, and it says so again; after
// OK the values are the user's for that tool and nothing more is said.
TEST_F(LibraryToolCommands, AToolpathWhoseToolWasEditedInTheListSaysWhatChanged)
{
    auto op = std::make_shared<rvOpRough>();
    op->SetName(L"Roughing");
    op->SetTool(t201);
    op->SetStepover(Dimension::MM(3.175));
    op->SetRPM(3000);
    job->AddOperation(op);
    WidenTool201();
    ASSERT_EQ(op->CopyTool(), t201);
    const CutParameters suggested = Suggested(&GetCutParametersHeavy, t201);
    ASSERT_NEAR(suggested.stepover, 6.35, 1e-9) << "half the diameter";

    RoughDialogValues shown;
    std::wstring note;
    const auto cancelled = [&](RoughDialogValues& values, const ToolChoiceServices& services) {
        shown = values;
        note = services.toolNote;
        return false;
    };
    ui.AnswerRoughDialog(cancelled);
    app->ExecuteCommand("roughing_toolpath", rivelto::test::WithId(op->GetId()));
    EXPECT_EQ(shown.tool, t201);
    EXPECT_DOUBLE_EQ(shown.stepoverPercent, 50.0);
    EXPECT_EQ(shown.rpm, TruncatedRPM(suggested.rpm));
    const std::wstring head = L"The tool library's tool #201 is now End 0.500 in, #201; toolpath 'Roughing' was set "
                              L"up with End 0.250 in, #201.\nThe values that follow the tool are suggested for it:\n"
                              L"Stepover: 3.175 mm \u2192 6.350 mm\n";
    EXPECT_EQ(note.substr(0, head.size()), head) << ToNarrow(note);
    EXPECT_NE(note.find(L"\nRPM: 3000 \u2192 " + std::to_wstring(shown.rpm)), std::wstring::npos)
        << ToNarrow(note);
    EXPECT_EQ(op->GetRPM(), 3000) << "cancelled";
    EXPECT_TRUE(ui.Messages().empty());

    note.clear();
    ui.AnswerRoughDialog(cancelled);
    app->ExecuteCommand("roughing_toolpath", rivelto::test::WithId(op->GetId()));
    EXPECT_EQ(note.substr(0, head.size()), head) << "said again after Cancel";

    ui.AnswerRoughDialog([](RoughDialogValues&, const ToolChoiceServices&) { return true; });
    ASSERT_TRUE(app->ExecuteCommand("roughing_toolpath", rivelto::test::WithId(op->GetId())));
    EXPECT_NEAR(op->GetStepover().GetMM(), 6.35, 1e-9);
    EXPECT_EQ(op->GetRPM(), TruncatedRPM(suggested.rpm));
    note = L"unset";
    ui.AnswerRoughDialog([&](RoughDialogValues&, const ToolChoiceServices& services) {
        note = services.toolNote;
        return false;
    });
    app->ExecuteCommand("roughing_toolpath", rivelto::test::WithId(op->GetId()));
    EXPECT_EQ(note, L"");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The same from a job file: the roughing holds its own copy of the 1/4 in
// #201 at 50 % (3.175 mm); the library's #201 is 1/2 in. Its stepover, the
// same share of a wider tool, is said to become 6.350 mm.
TEST_F(LibraryToolCommands, AToolpathHoldingACopySaysHowItsStepoverChanged)
{
    auto op = std::make_shared<rvOpRough>();
    op->SetName(L"Roughing");
    op->SetTool(ReadBack(*t201));
    op->SetStepover(Dimension::MM(3.175));
    job->AddOperation(op);
    t201->SetDiameter(0.5);
    t201->SetShaftDiameter(0.5);
    std::wstring note;
    ui.AnswerRoughDialog([&](RoughDialogValues&, const ToolChoiceServices& services) {
        note = services.toolNote;
        return false;
    });
    app->ExecuteCommand("roughing_toolpath", rivelto::test::WithId(op->GetId()));
    EXPECT_NE(note.find(L"\nStepover: 3.175 mm \u2192 6.350 mm\n"), std::wstring::npos) << ToNarrow(note);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// Two cutters of the library share #102, neither the toolpath's flat 1/8 in
// with its longer flutes: the dialog keeps the toolpath's own tool and
// values and says that the number names several tools.
TEST_F(LibraryToolCommands, ANumberNamingSeveralOtherToolsKeepsTheToolpathsOwn)
{
    ASSERT_TRUE(doc->GetToolLibrary().Add(MakeBallTool(102, 0.25, 0.75, 0.25, 1.5, 2)));
    ASSERT_TRUE(doc->GetToolLibrary().Add(MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2)));
    auto op = std::make_shared<rvOpRough>();
    op->SetName(L"Roughing");
    const std::shared_ptr<CTool> own = MakeDefaultOperationTool();
    op->SetTool(own);
    op->SetFeedrate(Dimension::MM(777.0));
    job->AddOperation(op);
    RoughDialogValues shown;
    std::wstring note;
    ui.AnswerRoughDialog([&](RoughDialogValues& values, const ToolChoiceServices& services) {
        shown = values;
        note = services.toolNote;
        return false;
    });
    app->ExecuteCommand("roughing_toolpath", rivelto::test::WithId(op->GetId()));
    EXPECT_EQ(shown.tool, own);
    EXPECT_DOUBLE_EQ(shown.feedrate, 777.0);
    EXPECT_EQ(note, L"Tool number 102 names several tools in the tool library, none of them End 0.125 in, #102: "
                    L"toolpath 'Roughing' keeps its own tool.");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The contour and pocket dialogs opened with "Ball 0.000 in, #1", 25.4
// mm/min: a new one with nothing saved gets the library's #102 (the
// default operation tool's number) and the heavy suggestion for it; with
// no #102 in the library, the default operation tool itself.
TEST_F(LibraryToolCommands, ANewContourOrPocketOpensWithARealTool)
{
    for (const char* command : {"toolpath_contour", "toolpath_pocket"}) {
        for (bool with102 : {true, false}) {
            SCOPED_TRACE(std::string(command) + (with102 ? ", #102 in the library" : ", no #102"));
            ui.ClearCalls();
            CToolLibrary& library = doc->GetToolLibrary();
            const std::shared_ptr<CTool> t102 = MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2);
            while (library.Count() > 1) library.Remove(1);
            if (with102) {
                ASSERT_TRUE(library.Add(t102));
            }
            Shown shown;
            ui.AnswerContourDialog([&shown](ContourDialogValues& v, const ToolChoiceServices&) {
                shown = {v.tool, v.feedrate, {}};
                return ContourDialogEnd::Cancel;
            });
            ASSERT_TRUE(app->ExecuteCommand(command));
            ASSERT_TRUE(shown.tool);
            EXPECT_TRUE(shown.tool->IsValid());
            if (with102) {
                EXPECT_EQ(shown.tool, t102);
            } else {
                EXPECT_TRUE(SameToolValues(*shown.tool, *MakeDefaultOperationTool()));
            }
            EXPECT_EQ(shown.tool->GetShortName(), L"End 0.125 in, #102");
            EXPECT_DOUBLE_EQ(shown.feedrate, Suggested(&GetCutParametersHeavy, shown.tool).feedrate);
            EXPECT_TRUE(ui.Messages().empty());
            EXPECT_TRUE(ui.ScriptErrors().empty());
        }
    }
}

// A quick-flip job's facing and edge cuts holding copies of #201: run again
// after #201 was made 1/2 in, the set-up dialog shows the library's #201
// for both and says so for each.
TEST_F(LibraryToolCommands, AQuickFlipJobsPreparationCutsShowTheLibrarysTools)
{
    AnswerQuickFlip(ui, *app->GetDocument()->GetJob(),
                    {.block = Point(50, 40, 14), .facingTool = ReadBack(*t201), .edgeTool = ReadBack(*t201)});
    ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    ASSERT_TRUE(job->IsQuickFlip());
    t201->SetDiameter(0.5);
    t201->SetShaftDiameter(0.5);

    ui.ClearCalls();
    FlipOpValues shown;
    ui.AnswerFlipStock([](FlipStockValues&) { return true; });
    ui.AnswerFlipOperations([&shown](FlipOpValues& values, const ToolChoiceServices&) {
        shown = values;
        return false;
    });
    EXPECT_FALSE(app->ExecuteCommand("QuickFlip"));
    EXPECT_EQ(shown.facingTool, t201);
    EXPECT_EQ(shown.edgeTool, t201);
    const std::vector<std::wstring> messages = ui.Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const std::wstring& message : messages)
        EXPECT_EQ(message.rfind(L"Warning|The tool library's tool #201 is now End 0.500 in, #201; toolpath '", 0), 0u)
            << ToNarrow(message);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// A toolpath holding a copy of a library tool (read from a job file) takes
// the edit made in the tool dialog: it holds the library's tool, keeps its
// own spindle speed and must be calculated again; one whose tool has only
// the edited tool's number, not its id, is left alone.
TEST_F(LibraryToolCommands, AToolpathHoldingACopyOfAnEditedToolTakesTheEditAndIsCalculatedAgain)
{
    auto copyHolder = std::make_shared<rvOpRough>();
    copyHolder->SetTool(ReadBack(*t201));
    copyHolder->SetRPM(9000);
    auto namesake = std::make_shared<rvOpFace>();
    const std::shared_ptr<CTool> stranger = Quarter201();
    namesake->SetTool(stranger);
    job->AddOperation(copyHolder);
    job->AddOperation(namesake);
    copyHolder->MarkClean();
    namesake->MarkClean();
    job->ClearModified();

    WidenTool201();
    EXPECT_EQ(copyHolder->CopyTool(), t201);
    EXPECT_EQ(copyHolder->GetRPM(), 9000);
    EXPECT_TRUE(copyHolder->IsDirty());
    EXPECT_EQ(namesake->CopyTool(), stranger);
    EXPECT_FALSE(namesake->IsDirty());
    EXPECT_TRUE(job->IsModified());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace library_tool_test
