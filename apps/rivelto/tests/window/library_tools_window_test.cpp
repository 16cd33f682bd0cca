// The tool library and the toolpaths agree, in the main window with the
// default tools: a tool edited in Job Setup > List Tools is the tool every
// new toolpath of every kind then opens with, with the cutting values
// suggested for it, and the G-code carries it; a new Contour (2D) opens with
// a real tool of the library; an existing Roughing whose tool was edited
// says in its dialog what changed; Save G-Code asks before it writes a
// program that gives one tool number to two different tools.
#include "dialogs/inspect_dialog.h"
#include "dialogs/pick_tool_dialog.h"
#include "dialogs/rough_dialog.h"

#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/inspect_job.h"
#include "support/inspect_window.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"
#include "support/tool_picker_driver.h"
#include "support/toolpath_kinds.h"
#include "support/window_test_support.h"

#include "gui/tool_note.h"

#include "app/preferences.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/field_text.h"
#include "dialog_logic/operation_defaults.h"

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

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace library_tools_window_test {

namespace {

using namespace rivelto::test;

// The plate the toolpaths are made on, world millimetres: 60 × 60 × 5 from
// (-30, -30, 0), in a stock 90 × 90 × 7 from (-45, -45, 0).
constexpr double kPlateHalf = 30.0;
constexpr double kPlateTop = 5.0;

// What a toolpath dialog showed as it opened.
struct Opened {
    std::string tool;  // the tool label
    double feedrate = -1.0;
    int count = 0;  // toolpath dialogs seen
};

class LibraryToolsInTheWindow : public ::testing::Test {
protected:
    // The main window on an empty library: its first activation adds the
    // default tools (#201 is a 1/4 in end mill). The part is the plate, the
    // display in millimetres.
    void SetUp() override
    {
        start.UseDefaultToolsCommand();
        frame = &start.OpenWindow();
        library = &start.app->GetDocument()->GetToolLibrary();
        ASSERT_TRUE(PumpUntil([&] { return library->Count() == 8 && Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();
        doc = start.app->GetDocument();
        doc->SetGeometry(PartModel(BoxFaces(Point(-kPlateHalf, -kPlateHalf, 0), Point(kPlateHalf, kPlateHalf, kPlateTop))));
        doc->GetJob()->SetStock(MakeRectStock(Point(-45, -45, 0), Point(45, 45, 7)));
        SetDisplayMM(start.app->GetPreferences(), true);
        row201 = RowOf(201);
        ASSERT_GE(row201, 0);
        ASSERT_EQ(library->GetTool(row201)->GetShortName(), L"End 0.250 in, #201");
        messages.clear();  // "Default tools added."
    }
    void TearDown() override { std::filesystem::current_path(folder); }

    // The row of the library's tool of that number; -1 when there is none.
    int RowOf(int number) const
    {
        for (int i = 0; i < library->Count(); ++i)
            if (library->GetTool(i)->GetToolNumber() == number) return i;
        return -1;
    }

    // Every dialog of the tests, as the user answers it.
    int Answer(wxDialog& dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFileDialog(*files, nextFile, nextKind);
        // A toolpath dialog: what it opens with, then Cancel, or OK for the
        // roughing when asked.
        const bool xrc = dialog.FindWindow("idToolText") != nullptr;
        if (xrc || dialog.FindWindow("ToolLabel")) {
            ++opened.count;
            opened.tool = LabelOf(dialog, xrc ? "idToolText" : "ToolLabel");
            opened.feedrate = std::stod(TextOf(dialog, xrc ? "idFeedrate" : "Feedrate"));
            if (acceptRoughing && dynamic_cast<RoughDialog*>(&dialog)) return wxID_NONE;
            return wxID_CANCEL;
        }
        if (editWidth && EditRowInPicker(dialog, row201, {{"idFluteDiameter", *editWidth}, {"idShaftDiameter", *editWidth}}))
            return wxID_NONE;
        if (inEditor && EditRowInPicker(dialog, row201, inEditor)) return wxID_NONE;
        if (pickRow >= 0 && PickRowInPicker(dialog, pickRow)) return wxID_NONE;
        if (dynamic_cast<wxMessageDialog*>(&dialog)) {
            messages.push_back(dialog.GetTitle().ToStdWstring() + L"|" +
                               static_cast<wxMessageDialog&>(dialog).GetMessage().ToStdWstring());
            return yes ? wxID_YES : wxID_NO;
        }
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    // Job Setup > List Tools, #201 given the flute and shaft diameter typed
    // (inches, the tool's own unit).
    void EditTool201(const std::wstring& width)
    {
        editWidth = width;
        ASSERT_TRUE(RunUntilSettled(*start.app, "ListTools"));
        editWidth.reset();
    }

    // A new Roughing accepted with #201 picked from the library (its tool
    // button, the picker's row, OK); every Roughing after it is accepted
    // as it opens.
    void AcceptRoughingWithTool201()
    {
        acceptRoughing = true;
        pickRow = row201;
        WhenShown<RoughDialog>([](RoughDialog& dialog) {
            Press(dialog, "idToolButton");
            Press(dialog, wxID_OK);
        });
        ASSERT_TRUE(RunUntilSettled(*start.app, "roughing_toolpath"));
        pickRow = -1;
    }

    // The toolpath opened again from the toolpath list: the edit command
    // with its id, run until the program has settled (its dialog is
    // answered by the test).
    void EditToolpathAgain(const CMachineOp& op)
    {
        json_value params = json_value::MakeObject();
        params["UUID"].SetString(op.GetId());
        EXPECT_TRUE(start.app->ExecuteCommand("EditToolpath", params));
        start.app->ProcessCommandQueue();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(20)));
        PumpPending();
    }

    // A note's words on one line: its label wraps them.
    static std::string Words(std::string note)
    {
        std::replace(note.begin(), note.end(), '\n', ' ');
        return note;
    }

    CutParameters Suggested(CutValuesFunction cut, const std::shared_ptr<CTool>& tool)
    {
        return cut(start.app->GetSelectedMachine(), doc->GetMaterial(), tool, false);
    }

    AppWithWindow start;
    BuiltImageFolder images;
    DialogAnswers answers{[this](wxDialog& dialog) { return Answer(dialog); }};
    CMainFrame* frame = nullptr;
    CRiveltoDoc* doc = nullptr;
    CToolLibrary* library = nullptr;
    int row201 = -1;
    std::filesystem::path folder = std::filesystem::current_path();
    std::optional<std::wstring> editWidth;
    std::function<void(wxDialog&)> inEditor;  // #201 edited in List Tools with this
    int pickRow = -1;
    bool acceptRoughing = false;
    bool yes = true;
    Opened opened;
    std::vector<std::wstring> messages;
    std::string nextFile;
    std::string nextKind;
};

// The reported case, for every kind of toolpath with a tool of the
// library: its last accepted toolpath used #201, the 1/4 in end mill of
// the default tools; #201 is then made a 1/2 in end mill in List Tools. The
// next new toolpath opens with "End 0.500 in, #201" and the feed rate
// suggested for it, not the saved 1/4 in copy.
TEST_F(LibraryToolsInTheWindow, AToolEditedInTheListIsTheToolOfEveryNewToolpathThatHadIt)
{
    const std::shared_ptr<CTool> t201 = library->GetTool(row201);
    for (const ToolpathKind& kind : ToolpathKinds()) {
        const std::shared_ptr<CMachineOp> last = kind.make();
        last->SetTool(t201);
        SaveOperationDefaults(start.app->GetPreferences(), *last);
    }
    EditTool201(L"0.5");
    ASSERT_EQ(t201->GetShortName(), L"End 0.500 in, #201") << "edited in the library";

    for (const ToolpathKind& kind : ToolpathKinds()) {
        SCOPED_TRACE(kind.command);
        opened = {};
        RunUntilSettled(*start.app, kind.command);
        ASSERT_EQ(opened.count, 1) << "the dialog opened once";
        EXPECT_EQ(opened.tool, "End 0.500 in, #201");
        // Shown with one decimal.
        EXPECT_NEAR(opened.feedrate, Suggested(kind.cut, t201).feedrate, 0.05 + 1e-9);
    }
    EXPECT_TRUE(messages.empty()) << ToNarrow(messages.at(0));
}

// The reported case to the end: Roughing with #201 (1/4 in), #201 made 1/2
// in in List Tools, a new Roughing accepted as it opens. The program says
// so, and LinuxCNC's rs274 reads cuts that stay a 1/2 in tool's radius off
// the plate's sides, which the 1/4 in tool would come within 3.2 mm of.
TEST_F(LibraryToolsInTheWindow, TheNextRoughingAndItsProgramUseTheEditedTool)
{
    ASSERT_NO_FATAL_FAILURE(AcceptRoughingWithTool201());
    ASSERT_EQ(doc->GetJob()->GetSetup(0)->GetOperations().size(), 1u);
    EXPECT_EQ(doc->GetJob()->GetSetup(0)->GetOperations()[0]->CopyTool()->GetShortName(), L"End 0.250 in, #201");
    EditTool201(L"0.5");
    WhenShown<RoughDialog>([](RoughDialog& dialog) { Press(dialog, wxID_OK); });
    ASSERT_TRUE(RunUntilSettled(*start.app, "roughing_toolpath"));
    EXPECT_EQ(opened.tool, "End 0.500 in, #201");
    const auto ops = doc->GetJob()->GetSetup(0)->GetOperations();
    ASSERT_EQ(ops.size(), 2u);
    ops[0]->SetEnabled(false);  // the first roughing's moves would hide the second's
    const auto rough = std::dynamic_pointer_cast<rvOpRough>(ops[1]);
    ASSERT_TRUE(rough);
    const double leave = rough->GetStockToLeave().GetMM();

    const std::string program = start.dir.File("rough201");
    ASSERT_TRUE(CalculateFromThePanel(
        *frame, [&] { return !rough->IsDirty(); },
        [&](InspectDialog& dialog) { SaveProgram(dialog, program, "LinuxCNC (mm)", nextFile, nextKind); }));
    const std::string text = FileText(program + ".nc");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("; Tool 201: End Mill Diameter=0.500 in,"), std::string::npos) << text.substr(0, 600);
    EXPECT_EQ(text.find("Diameter=0.250"), std::string::npos);
    EXPECT_NE(text.find("T201 M6"), std::string::npos);

    Rs274Options options;
    options.tools = {201};
    const Rs274Run run = RunRs274(text, options);
    ASSERT_TRUE(RunsCleanly(run));
    // Program coordinates: the zero of the job's set-up; the plate's sides
    // lie at ±30 about the stock's centre. Below the plate's top every cut
    // keeps the tool's radius and the stock to leave off its sides (the
    // printed three decimals and the machining tolerance aside).
    const Point zero = doc->GetJob()->GetProgramZero();
    const double tolerance = rough->GetTolerance().GetMM() + 0.001;
    const double radius = 0.5 * 25.4 / 2.0;
    std::size_t below = 0;
    double nearest = 1e9;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        for (const Point& at : {move.start, move.end}) {
            const Point p = at + zero;  // world
            if (p.z >= kPlateTop - 1e-3) continue;
            ++below;
            const double dx = std::max(std::abs(p.x) - kPlateHalf, 0.0);
            const double dy = std::max(std::abs(p.y) - kPlateHalf, 0.0);
            nearest = std::min(nearest, std::hypot(dx, dy));
        }
    }
    EXPECT_GT(below, 10u) << "cuts beside the plate";
    EXPECT_GE(nearest, radius + leave - tolerance);
    // The calculation's one question, answered Yes, is about the new tool.
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Warning|It is recommended that the \"Distance Around Geometry\" is "
                                                  L"set to the diameter of your biggest tool.  Would you like to "
                                                  L"change it to 12.700 mm?"});
}

// The reported case: Roughing accepted with #201 as a 1/4 in end mill
// (50 %, the speed suggested for it), #201 made 1/2 in in List Tools, the
// Roughing opened again from the toolpath list. Its dialog says at its top
// that the tool changed and lists the stepover and the speed; the fields
// show the stepover still 50 % and the speed suggested for the new tool.
TEST_F(LibraryToolsInTheWindow, AnExistingRoughingSaysInItsDialogWhatTheEditedToolChanged)
{
    ASSERT_NO_FATAL_FAILURE(AcceptRoughingWithTool201());
    const auto ops = doc->GetJob()->GetSetup(0)->GetOperations();
    ASSERT_EQ(ops.size(), 1u);
    const auto rough = std::dynamic_pointer_cast<rvOpRough>(ops[0]);
    ASSERT_TRUE(rough);
    const std::shared_ptr<CTool> t201 = library->GetTool(row201);
    const int rpmBefore = rough->GetRPM();
    EXPECT_NEAR(rough->GetStepover().GetMM(), 3.175, 1e-9) << "50 % of 1/4 in";
    EditTool201(L"0.5");
    const int suggested = TruncatedRPM(Suggested(&GetCutParametersHeavy, t201).rpm);
    ASSERT_NE(suggested, rpmBefore);

    std::string note, stepover, rpm;
    bool noteOnTop = false;
    WhenShown<RoughDialog>([&](RoughDialog& dialog) {
        note = LabelOf(dialog, kToolNoteName);
        stepover = TextOf(dialog, "idStepover");
        rpm = TextOf(dialog, "idRPM");
        // Above the fields, inside the dialog.
        const wxWindow* label = Child(dialog, kToolNoteName);
        const wxRect client(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize());
        noteOnTop = label && label->IsShown() &&
                    label->GetScreenRect().GetBottom() < Child(dialog, "idStepover")->GetScreenRect().GetTop() &&
                    client.Contains(label->GetScreenRect());
        if (!noteOnTop && label)
            ADD_FAILURE() << "note " << label->GetScreenRect().x << "," << label->GetScreenRect().y << " "
                          << label->GetScreenRect().width << "x" << label->GetScreenRect().height << ", client "
                          << client.x << "," << client.y << " " << client.width << "x" << client.height
                          << ", stepover at " << Child(dialog, "idStepover")->GetScreenRect().y;
        Press(dialog, wxID_CANCEL);
    });
    ASSERT_NO_FATAL_FAILURE(EditToolpathAgain(*rough));

    const std::string words = Words(note);
    for (const std::string& said :
         {"The tool library's tool #201 is now End 0.500 in, #201; toolpath '" + ToNarrow(rough->GetName()) +
              "' was set up with End 0.250 in, #201.",
          std::string("Stepover: 3.175 mm \u2192 6.350 mm"),
          "RPM: " + std::to_string(rpmBefore) + " \u2192 " + std::to_string(suggested)})
        EXPECT_NE(words.find(said), std::string::npos) << said << "\n in: " << note;
    EXPECT_TRUE(noteOnTop);
    EXPECT_EQ(stepover, "50.0");
    EXPECT_EQ(rpm, std::to_string(suggested));
    EXPECT_EQ(rough->GetRPM(), rpmBefore) << "cancelled";
    EXPECT_TRUE(messages.empty()) << ToNarrow(messages.at(0));
}

// The reported case: Roughing accepted with #201 (automatic feeds and
// speeds), then #201 edited in List Tools with "Automatic feeds and speeds"
// unticked. The fields come alive with the values the automatic choice
// gives #201 on this machine in this material (what the Roughing took),
// not 5 in/min, 5000 rpm, 4 % and 0.01 in; OK keeps them. The Roughing
// opened again says the tool changed and tells the two #201 apart.
TEST_F(LibraryToolsInTheWindow, AutomaticFeedsTurnedOffStartFromTheirValuesAndTheNoteTellsTheToolsApart)
{
    ASSERT_NO_FATAL_FAILURE(AcceptRoughingWithTool201());
    const auto rough = std::dynamic_pointer_cast<rvOpRough>(doc->GetJob()->GetSetup(0)->GetOperations().at(0));
    ASSERT_TRUE(rough);
    const std::shared_ptr<CTool> t201 = library->GetTool(row201);
    ASSERT_TRUE(t201->GetAutomaticParameters());
    const CutParameters heavy = Suggested(&GetCutParametersHeavy, t201);

    std::map<std::string, std::string> greyed, live;
    bool enabled = false;
    inEditor = [&](wxDialog& editor) {
        const char* fields[] = {"idFeedrate", "idPlungerate", "idRPM", "idStepover", "idStepdown"};
        for (const char* name : fields) greyed[name] = TextOf(editor, name);
        SetTicked(editor, "idAutoSpeedsFeeds", false);
        for (const char* name : fields) live[name] = TextOf(editor, name);
        enabled = Child(editor, "idFeedrate")->IsEnabled();
        Press(editor, wxID_OK);
    };
    ASSERT_TRUE(RunUntilSettled(*start.app, "ListTools"));
    inEditor = nullptr;

    // #201 is an inch tool: rates in inches per minute with one decimal,
    // the step down with four.
    const auto shown = [](double value, int decimals) { return FormatFixed(value, decimals); };
    const std::map<std::string, std::string> expected = {
        {"idFeedrate", shown(heavy.feedrate / 25.4, 1)},   {"idPlungerate", shown(heavy.plungerate / 25.4, 1)},
        {"idRPM", std::to_string(TruncatedRPM(heavy.rpm))}, {"idStepover", "50.0"},
        {"idStepdown", shown(heavy.stepdown / 25.4, 4)}};
    EXPECT_EQ(live, expected);
    EXPECT_EQ(greyed, expected) << "the greyed fields show the automatic choice too";
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(t201->GetAutomaticParameters());
    EXPECT_NEAR(t201->GetFeedrate().GetMM(), heavy.feedrate, 0.05 * 25.4);
    EXPECT_EQ(t201->GetRPM(), TruncatedRPM(heavy.rpm));
    EXPECT_NE(t201->GetRPM(), 5000);

    std::string note;
    WhenShown<RoughDialog>([&](RoughDialog& dialog) {
        note = LabelOf(dialog, kToolNoteName);
        Press(dialog, wxID_CANCEL);
    });
    ASSERT_NO_FATAL_FAILURE(EditToolpathAgain(*rough));
    const std::string words = Words(note);
    const std::string name = ToNarrow(rough->GetName());
    for (const std::string& said :
         {std::string("The tool library's tool #201 is now End 0.250 in, #201 (its own feeds and speeds: feed ") +
              shown(heavy.feedrate / 25.4, 1) + " in/min,",
          "toolpath '" + name + "' was set up with End 0.250 in, #201 (automatic feeds and speeds)."})
        EXPECT_NE(words.find(said), std::string::npos) << said << "\n in: " << note;
    EXPECT_TRUE(messages.empty()) << ToNarrow(messages.at(0));
}

// A Contour (2D) on a fresh start opens with the library's #102 (the number
// of the default operation tool) and its heavy-cut feed rate: not "Ball
// 0.000 in, #1" at 25.4 mm/min.
TEST_F(LibraryToolsInTheWindow, TheFirstContourOpensWithARealToolOfTheLibrary)
{
    RunUntilSettled(*start.app, "toolpath_contour");
    ASSERT_EQ(opened.count, 1);
    EXPECT_EQ(opened.tool, "End 0.125 in, #102");
    const int row102 = RowOf(102);
    ASSERT_GE(row102, 0);
    const std::shared_ptr<CTool> t102 = library->GetTool(row102);
    EXPECT_NEAR(opened.feedrate, Suggested(&GetCutParametersHeavy, t102).feedrate, 0.05 + 1e-9);
    EXPECT_TRUE(messages.empty());
}

// Two facings, one with the library's #102 and one with another #102 (the
// default operation tool, as an older job holds it): Save asks, naming the
// number; No writes nothing, Yes writes the program.
TEST_F(LibraryToolsInTheWindow, SaveGCodeAsksWhenTwoToolsShareANumber)
{
    const int row102 = RowOf(102);
    ASSERT_GE(row102, 0);
    const std::shared_ptr<CTool> t102 = library->GetTool(row102);
    const std::shared_ptr<CJob> job = doc->GetJob();
    for (const std::shared_ptr<CTool>& tool : {t102, MakeDefaultOperationTool()}) {
        auto face = std::make_shared<rvOpFace>();
        face->SetTool(tool);
        face->SetMaxDepth(1.0);
        job->AddOperation(face);
    }
    const auto calculated = [&] {
        for (const auto& op : job->GetSetup(0)->GetOperations())
            if (op->IsDirty()) return false;
        return true;
    };
    const std::string program = start.dir.File("two102");
    yes = false;
    ASSERT_TRUE(CalculateFromThePanel(*frame, calculated, [&](InspectDialog& dialog) {
        SaveProgram(dialog, program, "LinuxCNC (mm)", nextFile, nextKind);
    }));
    const std::wstring question =
        L"Warning|Tool number 102 stands for different tools in the program of Top Setup:\n"
        L"    Face: End 0.125 in, #102, flutes 0.375 in long, 1.000 in overall, 2 flutes\n"
        L"    Face: End 0.125 in, #102, flutes 0.500 in long, 1.250 in overall, 2 flutes\n"
        L"The machine cannot tell them apart. Save this program all the same?";
    EXPECT_EQ(messages, std::vector<std::wstring>{question});
    EXPECT_FALSE(std::filesystem::exists(program + ".nc")) << "No: nothing written";

    messages.clear();
    yes = true;
    ASSERT_TRUE(CalculateFromThePanel(*frame, calculated, [&](InspectDialog& dialog) {
        SaveProgram(dialog, program, "LinuxCNC (mm)", nextFile, nextKind);
    }));
    EXPECT_EQ(messages, std::vector<std::wstring>{question});
    const std::string text = FileText(program + ".nc");
    ASSERT_FALSE(text.empty()) << "Yes: written";
    Rs274Options options;
    options.tools = {102};
    EXPECT_TRUE(RunsCleanly(RunRs274(text, options)));
}

}  // namespace

}  // namespace library_tools_window_test
