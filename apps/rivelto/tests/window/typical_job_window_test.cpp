// The typical job from the main window, as a user does it: open a binary STL
// (a hemisphere of radius 20 on a 60 × 60 × 5 plate) in millimetres, set the
// stock 70 wide with 2 above the part, add a roughing whose tool picker adds
// a flat Ø10 through the tool editor (Step Down 3) and a facing with the same
// tool (Max Depth 1), place program zero at the stock's top centre, calculate
// from the side panel's button (Yes to the margin question), simulate, and
// save the program through the LinuxCNC millimetre configuration. LinuxCNC's
// rs274 reads the program; its cuts stay in the stock, its time is the
// window's. The job saved, reopened and posted again gives the same program
// byte for byte.
#include "dialogs/facing_toolpath_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "dialogs/pick_tool_dialog.h"
#include "dialogs/program_zero_dialog.h"
#include "dialogs/rough_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/gl_pixels.h"
#include "support/inspect_window.h"
#include "support/program_minutes.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"
#include "support/tool_picker_driver.h"
#include "support/typical_job.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/op_face.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "commands/inspect_toolpath.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "view/gl_view.h"
#include "window/left_pane.h"

#include "rv/str.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace typical_job_window_test {

namespace {

using namespace rivelto::test;

template <class T>
T& Control(wxWindow& window, const char* name)
{
    T* control = dynamic_cast<T*>(window.FindWindow(XRCID(name)));
    EXPECT_NE(control, nullptr) << name;
    if (!control) throw std::runtime_error(std::string("no control ") + name);
    return *control;
}

// The distance from the end of every cut (straight or arc) of `of` to the
// nearest straight cut of `to`, at its largest; mm. Only cuts of `to` within
// `reach` of an end are looked at (their boxes in cells of that size): an
// end farther from all of them counts as `reach` away or more.
double FarthestCutEnd(const Rs274Run& of, const Rs274Run& to, double reach)
{
    std::vector<std::pair<Point, Point>> segments;
    for (const Rs274Call& move : to.Moves())
        if (move.kind != Rs274Call::Kind::Traverse) segments.emplace_back(move.start, move.end);
    const auto cell = [reach](double v) { return static_cast<long long>(std::floor(v / reach)); };
    std::map<std::pair<long long, long long>, std::vector<std::size_t>> cells;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& [a, b] = segments[i];
        for (long long cx = cell(std::min(a.x, b.x)); cx <= cell(std::max(a.x, b.x)); ++cx)
            for (long long cy = cell(std::min(a.y, b.y)); cy <= cell(std::max(a.y, b.y)); ++cy)
                cells[{cx, cy}].push_back(i);
    }
    double farthest = 0.0;
    for (const Rs274Call& move : of.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        double nearest = reach;
        for (long long cx = cell(move.end.x) - 1; cx <= cell(move.end.x) + 1; ++cx)
            for (long long cy = cell(move.end.y) - 1; cy <= cell(move.end.y) + 1; ++cy) {
                const auto found = cells.find({cx, cy});
                if (found == cells.end()) continue;
                for (std::size_t i : found->second) {
                    const auto& [a, b] = segments[i];
                    const Point ab = b - a;
                    const double length2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
                    const Point ap = move.end - a;
                    const double along = ap.x * ab.x + ap.y * ab.y + ap.z * ab.z;
                    const double t = length2 > 0 ? std::clamp(along / length2, 0.0, 1.0) : 0.0;
                    nearest = std::min(nearest, (move.end - (a + ab * t)).Length());
                }
            }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// Points of the hemisphere's surface (centre (0, 0, 5), radius 20), seen
// from the fitted view; mm.
std::vector<Point> DomePoints()
{
    std::vector<Point> points;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{6.0, 4.0}, std::pair{-5.0, -7.0}})
        points.emplace_back(x, y, 5.0 + std::sqrt(400.0 - x * x - y * y));
    return points;
}

class TypicalJobInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::current_path();
        frame = &start.OpenWindow();
        // The first activation loads the start-up part and runs its queue.
        ASSERT_TRUE(PumpUntil([&] { return Settled() && start.app->GetDocument()->GetGeometry(); },
                              std::chrono::seconds(30)));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
        view = dynamic_cast<GLView*>(frame->GetCanvas());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // The save dialog makes the chosen file's folder the current one.
        std::filesystem::current_path(folder);
    }

    bool Settled() const { return rivelto::test::Settled(*start.app); }

    // Runs the command by name and then what it queued (a loader after
    // "Open"), until the application is idle again.
    bool Run(const char* command) { return RunUntilSettled(*start.app, command); }

    // Answers a file dialog with path and, when kind is not empty, the
    // configuration of that description.
    int AnswerFile(wxFileDialog& files) { return AnswerFileDialog(files, nextFile, nextKind); }

    // What the user answers in every dialog of the job, by kind.
    int Answer(wxDialog& dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFile(*files);
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return AnswerUnits(*choice);
        if (IsStockDialog(dialog)) return FillStockDialog(dialog, {{"idXSize", "70"}, {"idTopMargin", "2"}});
        if (IsProgramZeroDialog(dialog)) return ChooseProgramZero(dialog, kCentreSpot, CdlgProgramZero3A::kZTopId);
        if (dynamic_cast<RoughDialog*>(&dialog) || dynamic_cast<CdlgFacingToolpath*>(&dialog)) return wxID_NONE;
        if (pickExisting >= 0 && PickRowInPicker(dialog, pickExisting)) return wxID_NONE;
        if (AddToolInPicker(dialog, FlatTool10mm())) return wxID_NONE;
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return wxID_YES;  // the margin question
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    int AnswerUnits(wxSingleChoiceDialog& choice);

    // Presses the side panel's "Calculate Toolpaths" and runs steps in the
    // inspection window. True when every operation was calculated.
    bool CalculateFromThePanel(const std::function<void(InspectDialog&)>& steps)
    {
        return rivelto::test::CalculateFromThePanel(
            *frame,
            [&] {
                for (const auto& op : start.app->GetDocument()->GetJob()->GetSetup(0)->GetOperations())
                    if (op->IsDirty()) return false;
                return true;
            },
            steps);
    }

    // The job file the test saves the job to.
    std::string JobFile() const { return start.dir.File("hemisphere.rvf"); }

    // Saves the job (under JobFile the first time), opens it again and
    // writes its program (name without extension, in the scratch folder);
    // the program's text.
    std::string SaveReopenAndPost(const std::string& name)
    {
        nextFile = JobFile();
        EXPECT_TRUE(Run("SaveJob"));
        EXPECT_TRUE(std::filesystem::exists(JobFile()));
        nextFile = JobFile();
        Run("Open");
        EXPECT_EQ(start.app->GetDocument()->GetJob()->GetSetup(0)->GetOperations().size(), 2u);
        const std::string program = start.dir.File(name);
        EXPECT_TRUE(CalculateFromThePanel([&](InspectDialog& dialog) { SaveProgram(dialog, program); }));
        return FileText(program + ".nc");
    }

    // Presses Save in the inspection window with the LinuxCNC millimetre
    // configuration and the file path (without its extension).
    void SaveProgram(InspectDialog& dialog, const std::string& path)
    {
        rivelto::test::SaveProgram(dialog, path, "LinuxCNC (mm)", nextFile, nextKind);
    }

    // Ticks or unticks every row of the operation list as a user does.
    static void TickRows(InspectDialog& dialog, bool tick)
    {
        auto& list = Control<wxCheckListBox>(dialog, "idList");
        for (unsigned row = 0; row < list.GetCount(); ++row) {
            list.Check(row, tick);
            SendControlEvent(list, wxEVT_CHECKLISTBOX, static_cast<int>(row));
        }
    }

    AppWithWindow start;
    BuiltImageFolder images;
    CMainFrame* frame = nullptr;
    GLView* view = nullptr;
    std::filesystem::path folder;  // the current folder before the test
    std::string nextFile;          // what the next file dialog is given
    std::string nextKind;          // the configuration the next save dialog is given
    int pickExisting = -1;         // the tool picker's row to pick; -1: add a tool
    std::wstring unitsChosen;
};

int TypicalJobInTheWindow::AnswerUnits(wxSingleChoiceDialog& choice)
{
    return ChooseMillimetreUnits(choice, &unitsChosen);
}

TEST_F(TypicalJobInTheWindow, FromTheStlToAProgramThatLinuxCncReads)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();

    // Open: the file dialog, then the units question.
    const std::string stl = start.dir.Write("hemisphere.stl", BinaryStl(HemispherePlateFaces()));
    nextFile = stl;
    Run("Open");
    EXPECT_EQ(unitsChosen.substr(0, 10), L"File is MM");
    const BoundingBox part = doc.GetGeometry()->GetBoundsFiltered(true);
    EXPECT_NEAR(part.min.x, -30.0, 1e-4);
    EXPECT_NEAR(part.max.y, 30.0, 1e-4);
    EXPECT_NEAR(part.max.z, 25.0, 1e-4);

    // The stock: 70 wide (5 each side), 2 above the part.
    ASSERT_TRUE(Run("definestock2"));
    const BoundingBox stock = doc.GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.min.x, -35.0, 1e-4);
    EXPECT_NEAR(stock.max.x, 35.0, 1e-4);
    EXPECT_NEAR(stock.min.y, -30.0, 1e-4);
    EXPECT_NEAR(stock.max.y, 30.0, 1e-4);
    EXPECT_NEAR(stock.min.z, 0.0, 1e-4);
    EXPECT_NEAR(stock.max.z, 27.0, 1e-4);

    // Roughing: the picker adds the Ø10 through the editor; Step Down 3.
    WhenShown<RoughDialog>([](RoughDialog& dialog) {
        Press(dialog, "idToolButton");
        TypeInto(dialog, "idDepthPerPass", "3");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(Run("roughing_toolpath"));
    const auto setup = doc.GetJob()->GetSetup(0);
    ASSERT_EQ(setup->GetOperations().size(), 1u);
    const auto rough = std::dynamic_pointer_cast<rvOpRough>(setup->GetOperations()[0]);
    ASSERT_TRUE(rough && rough->CopyTool());
    const std::shared_ptr<CTool> tool = rough->CopyTool();
    EXPECT_EQ(tool->GetDescription(), L"Flat 10 mm");
    EXPECT_EQ(tool->GetDiameter(), 10.0);
    EXPECT_NEAR(rough->GetStepdown().GetMM(), 3.0, 1e-9);

    // Facing: the same tool picked from the list; Max Depth 1.
    CToolLibrary& library = doc.GetToolLibrary();
    for (int i = 0; i < library.Count(); ++i)
        if (library.GetTool(i)->GetUuid() == tool->GetUuid()) pickExisting = i;
    ASSERT_GE(pickExisting, 0) << "the new tool is in the library";
    WhenShown<CdlgFacingToolpath>([](CdlgFacingToolpath& dialog) {
        Press(dialog, "Select Tool");
        TypeInto(dialog, "Max Depth", "1");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(Run("facing_toolpath"));
    ASSERT_EQ(setup->GetOperations().size(), 2u);
    const auto face = std::dynamic_pointer_cast<rvOpFace>(setup->GetOperations()[1]);
    ASSERT_TRUE(face && face->CopyTool());
    EXPECT_TRUE(face->CopyTool()->IsSame(*tool));
    EXPECT_EQ(face->GetParameters().maxDepth, 1.0);

    // Program zero at the stock's top centre.
    ASSERT_TRUE(Run("SetProgramZero3a"));
    int zx = -1, zy = -1, zz = -1;
    doc.GetJob()->GetProgramZeroCodes(zx, zy, zz);
    EXPECT_EQ(zx, 2);
    EXPECT_EQ(zy, 2);
    EXPECT_EQ(zz, 1);
    const Point zero = doc.GetJob()->GetProgramZero();
    EXPECT_NEAR(zero.x, 0.0, 1e-9);
    EXPECT_NEAR(zero.y, 0.0, 1e-9);
    EXPECT_NEAR(zero.z, 27.0, 1e-9);
    EXPECT_TRUE(ErrorMessages(answers).empty());

    // Calculate from the side panel: Yes to the margin question (the tool's
    // 10 mm is wider than the 8 mm margin), simulate, save.
    frame->FitView();
    const std::string program = start.dir.File("hemisphere");
    std::vector<std::wstring> rows;
    std::vector<std::vector<double>> times;
    ASSERT_TRUE(CalculateFromThePanel([&](InspectDialog& dialog) {
        auto& list = Control<wxCheckListBox>(dialog, "idList");
        for (unsigned row = 0; row < list.GetCount(); ++row) rows.push_back(list.GetString(row).ToStdWstring());
        times = GetInspectCommand().GetMachiningTimes();

        // The part in gold with the toolpaths' lines hidden; simulated, the
        // machined stock in grey in its place.
        TickRows(dialog, false);
        for (const Point& p : DomePoints()) {
            const Pixel before = PixelAt(*view, p);
            EXPECT_TRUE(IsGold(before)) << before.r << " " << before.g << " " << before.b;
        }
        TickRows(dialog, true);
        auto& simulate = Control<wxButton>(dialog, "idSimulate");
        SendControlEvent(simulate, wxEVT_BUTTON);
        EXPECT_EQ(simulate.GetLabel(), "Hide Simulation");
        EXPECT_GE(GetInspectCommand().GetSimulatedStock(), 0);
        TickRows(dialog, false);
        for (const Point& p : DomePoints()) {
            const Pixel simulated = PixelAt(*view, p);
            EXPECT_TRUE(IsGrey(simulated) && !IsGold(simulated))
                << simulated.r << " " << simulated.g << " " << simulated.b;
        }
        TickRows(dialog, true);
        SaveProgram(dialog, program);
    }));
    EXPECT_TRUE(ErrorMessages(answers).empty());
    EXPECT_DOUBLE_EQ(doc.GetJob()->GetMachineMargin(), 10.0);
    bool askedMargin = false;
    for (const auto& shown : answers.Dialogs())
        askedMargin = askedMargin || shown.message.find(L"10.000 mm?") != std::wstring::npos;
    EXPECT_TRUE(askedMargin);

    // LinuxCNC reads the program with the tool in its table.
    const std::string first = FileText(program + ".nc");
    ASSERT_FALSE(first.empty());
    Rs274Options options;
    options.tools = {tool->GetToolNumber()};
    const Rs274Run run = RunRs274(first, options);
    ASSERT_TRUE(RunsCleanly(run));

    // In program zero's coordinates the stock spans x ±35, y ±30 and z -27
    // to 0; the retract is 0.1 inch above its top. Cuts stay in the stock
    // grown by the margin (10) and the tool's radius (5).
    constexpr double kPrinted = 0.0006;  // three decimals in millimetres
    const double safeZ = 2.54;
    EXPECT_TRUE(TraversesInXYAtSafeHeight(run, safeZ, kPrinted));
    EXPECT_TRUE(NothingBelow(run, -27.0, kPrinted));
    const double rates[] = {rough->GetFeedrate().GetMM(), rough->GetPlungerate().GetMM(),
                            face->GetFeedrate().GetMM(), face->GetPlungerate().GetMM()};
    EXPECT_TRUE(FeedsCarryRates(run, {std::begin(rates), std::end(rates)}, 0.5));
    const double grow = 10.0 + 5.0 + kPrinted;
    std::size_t cuts = 0;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ++cuts;
        for (const Point& p : {move.start, move.end}) {
            ASSERT_LE(std::abs(p.x), 35.0 + grow) << move.name << " " << move.args;
            ASSERT_LE(std::abs(p.y), 30.0 + grow) << move.name << " " << move.args;
            ASSERT_GE(p.z, -27.0 - kPrinted) << move.name << " " << move.args;
            ASSERT_LE(p.z, safeZ + kPrinted) << move.name << " " << move.args;
        }
    }
    EXPECT_GT(cuts, 100u);

    // The program's time as the estimate counts it (retracts at the feed
    // rate) is the window's: the sum of the estimates within 1 %, the rows'
    // one decimal within their rounding.
    ASSERT_EQ(rough->GetFeedrate().GetMM(), face->GetFeedrate().GetMM()) << "one retract rate for both";
    ASSERT_EQ(times.size(), 1u);
    ASSERT_EQ(times[0].size(), 2u);
    ASSERT_EQ(rows.size(), 2u);
    const double minutes = ProgramMinutes(run, rough->GetFeedrate().GetMM());
    const double estimate = times[0][0] + times[0][1];
    EXPECT_NEAR(minutes, estimate, 0.01 * estimate);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(RowMinutes(rows[i]), times[0][i], 0.05 + 1e-9);

    // The job saved and reopened. Its part comes back with every coordinate
    // rounded to 0.000001 mm (the job file stores six decimals), which moves
    // a few cut ends of the sphere's slices by some micrometres: the program
    // follows the first within the machining tolerance. Saved again, the
    // reopened job writes the same file byte for byte, so every later
    // reopening gives the same program (the calculation gives the same moves
    // for the same job).
    const std::string reopened = SaveReopenAndPost("again");
    const std::string saved = FileText(JobFile());
    ASSERT_TRUE(Run("SaveJob"));
    EXPECT_TRUE(FileText(JobFile()) == saved) << "the reopened job saves differently";
    const Rs274Run rerun = RunRs274(reopened, options);
    ASSERT_TRUE(RunsCleanly(rerun));
    EXPECT_EQ(rerun.Comments(), run.Comments()) << "the same operations and levels";
    EXPECT_EQ(rerun.Calls(Rs274Call::Kind::FeedRate).size(), run.Calls(Rs274Call::Kind::FeedRate).size());
    const double tolerance = rough->GetTolerance().GetMM();
    EXPECT_LE(FarthestCutEnd(rerun, run, 1.0), tolerance);
    EXPECT_LE(FarthestCutEnd(run, rerun, 1.0), tolerance);
}

}  // namespace

}  // namespace typical_job_window_test
