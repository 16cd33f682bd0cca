// "Open" of a picture under the window toolkit's UI host, as a user runs it:
// a grey picture (a cone on a ramp, 200 × 150) opened from PNG, BMP and
// JPEG files through the image settings dialog (X 100 mm, Z 5, no resize,
// black low) becomes a relief of the picture's pixels and greys with the job
// reset around it; roughed with a flat Ø6 (step down 2), inspected and saved
// for LinuxCNC (mm), the program reads cleanly in rs274 and its cuts stay in
// the stock grown by the set-up's machining margin and never below the relief. Bad
// pictures are told in one box before any dialog and change nothing.
#include "dialogs/image_settings_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "dialogs/rough_dialog.h"
#include "gui/button_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/inspect_job.h"
#include "support/picture_files.h"
#include "support/rs274_runner.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/rough_op.h"
#include "commands/inspect_toolpath.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "dialog_logic/operation_defaults.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/relief_model.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace image_open_window_test {

namespace {

using namespace rivelto::test;
using Dlg = CdlgImageSettings;

constexpr int kW = 200;
constexpr int kH = 150;
constexpr double kXSize = 100.0;  // mm
constexpr double kZSize = 5.0;    // mm

std::string JobText(CRiveltoDoc* doc)
{
    json_value json;
    EXPECT_TRUE(SerializeJob(json, json_archive_write, doc));
    std::string text;
    json.ToCompactString(text);
    return text;
}

// The relief's heights (mm) from the picture's own formula: the greys
// mapped onto 0 to the Z size, black low; cell (ix, iy) at world
// (ix·cell, iy·cell), row 0 the picture's bottom row.
class ExpectedRelief {
public:
    ExpectedRelief() : heights_(static_cast<std::size_t>(kW) * kH)
    {
        int lowest = 0, highest = 0;
        ConeOnRampRange(kW, kH, lowest, highest);
        for (int iy = 0; iy < kH; ++iy)
            for (int ix = 0; ix < kW; ++ix)
                heights_[Index(ix, iy)] =
                    (ConeOnRampGrey(ix, kH - 1 - iy, kW, kH) - lowest) * kZSize / (highest - lowest);
    }
    double AtCell(int ix, int iy) const { return heights_[Index(ix, iy)]; }
    // The highest cell within radius of world (x, y); 0 where no cell is
    // (beyond the relief there is no material). The surface between cells
    // is bilinear, so its highest point over a disc lies at a cell or on
    // the disc's edge: cells alone may miss a little of a slope at the edge,
    // never report too much.
    double HighestUnder(double x, double y, double radius) const
    {
        const int i0 = std::max(0, static_cast<int>(std::ceil((x - radius) / kCell)));
        const int i1 = std::min(kW - 1, static_cast<int>(std::floor((x + radius) / kCell)));
        const int j0 = std::max(0, static_cast<int>(std::ceil((y - radius) / kCell)));
        const int j1 = std::min(kH - 1, static_cast<int>(std::floor((y + radius) / kCell)));
        double highest = 0.0;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const double dx = i * kCell - x, dy = j * kCell - y;
                if (dx * dx + dy * dy <= radius * radius) highest = std::max(highest, AtCell(i, j));
            }
        return highest;
    }

    static constexpr double kCell = kXSize / (kW - 1);

private:
    static std::size_t Index(int ix, int iy) { return static_cast<std::size_t>(iy) * kW + ix; }
    std::vector<double> heights_;
};

class ImageOpenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureDialogLayouts();
        folder = std::filesystem::current_path();
        start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] {
            const auto geometry = start.app->GetDocument()->GetGeometry();
            return geometry && !geometry->IsEmpty() && start.app->QueuedCount() == 0 && !start.app->IsBusy();
        }));
        PumpPending();
        base = std::make_unique<ScopedBaseFolder>(start.dir.Path());
        SetDisplayMM(start.app->GetPreferences(), true);
    }
    void TearDown() override
    {
        base.reset();
        // The save dialog makes the chosen file's folder the current one.
        std::filesystem::current_path(folder);
    }

    // Opens the file through "Open", as a user does, the job's unsaved
    // changes given up when asked ("Don't Save"), with the settings dialog
    // driven from inside its own modal loop: X 100 mm, Z 5, resize off,
    // Black is Z-. True when the queued loader ran and made a relief.
    bool OpenDriven(const std::string& path)
    {
        DialogAnswers boxes([](wxDialog& shown) {
            if (dynamic_cast<dlgButtonDialog*>(&shown)) return ButtonWithLabel(shown, L"Don't Save");
            auto* dialog = dynamic_cast<Dlg*>(&shown);
            if (!dialog) return static_cast<int>(wxID_OK);
            return DriveModal(*dialog, [dialog] {
                dynamic_cast<wxCheckBox*>(dialog->FindWindow(Dlg::kAllowResizeId))->SetValue(false);
                dialog->FindWindow(Dlg::kDensityId)->UpdateWindowUI();
                TypeInto(*FindField(*dialog, Dlg::kXSizeId), "100");
                TypeInto(*FindField(*dialog, Dlg::kZSizeId), "5");
                dynamic_cast<wxRadioButton*>(dialog->FindWindow(Dlg::kBlackLowId))->SetValue(true);
                Click(*dialog, wxID_OK);
            });
        });
        json_value params;
        params["filename"].SetString(path);
        const bool queued = start.app->ExecuteCommand("Open", params);
        // "Open" queues the picture's loader, which runs when the window is
        // idle.
        const bool settled = PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); },
                                       std::chrono::seconds(60));
        PumpPending();
        errors = ErrorMessages(boxes);
        return queued && settled && Relief() != nullptr;
    }

    std::shared_ptr<rvReliefModel> Relief() const
    {
        return std::dynamic_pointer_cast<rvReliefModel>(start.app->GetDocument()->GetGeometry());
    }

    // Runs "InspectToolpath" and presses Save in its window, the save
    // dialog answered with target and LinuxCNC (mm).
    void InspectAndSave(const std::string& target)
    {
        DialogAnswers answers([&](wxDialog& dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(&dialog);
            if (!files) return static_cast<int>(wxID_OK);
            files->SetPath(wxString::FromUTF8(target));
            files->SetFilterIndex(5);  // "LinuxCNC (mm)"
            PumpUntil([&] { return !files->GetPath().empty(); });
            return static_cast<int>(wxID_OK);
        });
        bool saved = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            InspectDialog* dialog = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* d = dynamic_cast<InspectDialog*>(window); d && d->IsShown()) dialog = d;
            if (!dialog) {
                if (std::chrono::steady_clock::now() > deadline) {
                    poll.Stop();
                    GetInspectCommand().OnShutdown();
                }
                return;
            }
            poll.Stop();
            Press(*dialog, "idSave");
            saved = true;
            Press(*dialog, "idDone");
        });
        poll.Start(20);
        EXPECT_TRUE(start.app->ExecuteCommand("InspectToolpath"));
        poll.Stop();
        EXPECT_TRUE(saved);
    }

    AppWithWindow start;
    std::unique_ptr<ScopedBaseFolder> base;
    std::filesystem::path folder;
    std::vector<std::wstring> errors;
};

TEST_F(ImageOpenWindow, PicturesOpenAsReliefsThatARoughingCutsWithoutGouging)
{
    const ReliefPicture picture = ConeOnRamp(kW, kH);
    const ExpectedRelief expected;
    struct Case {
        PictureKind kind;
        double tolerance;  // mm: exact greys, or JPEG's loss at quality 100 (a few grey levels)
    };
    const Case cases[] = {{PictureKind::Jpeg, 0.15}, {PictureKind::Bmp, 1e-4}, {PictureKind::Png, 1e-4}};
    CRiveltoDoc* doc = start.app->GetDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(PictureExtension(c.kind));
        doc->GetJob()->AddOperation(std::make_shared<rvOpRough>());  // to be dropped by the reset
        const std::string path =
            start.dir.Write(std::string("cone.") + PictureExtension(c.kind), EncodePicture(picture, c.kind));
        ASSERT_TRUE(OpenDriven(path));
        EXPECT_TRUE(errors.empty());
        const auto relief = Relief();
        ASSERT_NE(relief, nullptr);
        ASSERT_EQ(relief->GetCellsX(), kW);
        ASSERT_EQ(relief->GetCellsY(), kH);
        EXPECT_DOUBLE_EQ(relief->GetDX(), kXSize / (kW - 1));
        EXPECT_DOUBLE_EQ(relief->GetDY(), kXSize / (kW - 1));
        double worst = 0.0;
        for (int iy = 0; iy < kH; ++iy)
            for (int ix = 0; ix < kW; ++ix)
                worst = std::max(worst, std::abs(relief->GetZ(ix, iy) - expected.AtCell(ix, iy)));
        EXPECT_LE(worst, c.tolerance);
        // The job reset around the relief: its operations gone, the stock
        // its box, no undo. (That only the fit is queued after the load is
        // the headless test's: here "Open" has run the queue.)
        EXPECT_TRUE(doc->GetJob()->GetSetup(0)->GetOperations().empty());
        const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
        EXPECT_NEAR(stock.Max().x - stock.Min().x, kXSize, 1e-6);
        EXPECT_NEAR(stock.Max().y - stock.Min().y, kXSize * (kH - 1) / (kW - 1), 1e-6);
        EXPECT_FALSE(doc->CanUndo());
    }

    // Roughing with a flat Ø6, step down 2, from the tool library.
    std::shared_ptr<CTool> tool = MakeTool();
    tool->SetUnits(1);
    tool->SetToolNumber(1);
    tool->SetDiameter(6.0);
    tool->SetFluteLength(25.0);
    tool->SetShaftDiameter(6.0);
    tool->SetOverallLength(60.0);
    CToolLibrary& tools = doc->GetToolLibrary();
    ASSERT_TRUE(tools.Add(tool));
    rvOpRough defaults;
    defaults.SetTool(tool);
    SaveOperationDefaults(start.app->GetPreferences(), defaults);
    {
        DialogAnswers boxes([](wxDialog& dialog) {
            return dynamic_cast<RoughDialog*>(&dialog) ? static_cast<int>(wxID_NONE) : static_cast<int>(wxID_OK);
        });
        WhenShown<RoughDialog>([](RoughDialog& dialog) {
            Press(dialog, "idToolButton");
            TypeInto(dialog, "idDepthPerPass", "2");
            Press(dialog, wxID_OK);
        });
        ASSERT_TRUE(start.app->ExecuteCommand("roughing_toolpath"));
        EXPECT_TRUE(ErrorMessages(boxes).empty());
    }
    const std::string target = start.dir.File("relief_rough");
    InspectAndSave(target);
    const std::string program = rv::test::ScratchDir::Read(target + ".nc");
    ASSERT_FALSE(program.empty());
    const Rs274Run run = RunRs274(program);
    ASSERT_TRUE(RunsCleanly(run)) << run.Describe();

    // Program coordinates are the world's less the program zero.
    const Point zero = doc->GetJob()->GetProgramZero();
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    // The set-up machines the stock grown by its margin (the job's reset
    // gives 8 mm): the tool's centre stays within it.
    const double reach = doc->GetJob()->GetSetup(0)->GetMachineMargin();
    EXPECT_GT(reach, 0.0);
    constexpr double kToolRadius = 3.0;  // mm
    constexpr double kTolerance = 0.01;  // mm: the program's printed precision and the relief's float heights
    const std::vector<Rs274Call> feeds = run.Calls(Rs274Call::Kind::Feed);
    ASSERT_FALSE(feeds.empty());
    int checked = 0;
    for (const Rs274Call& feed : feeds) {
        const Point a = feed.start + zero;
        const Point b = feed.end + zero;
        // Along the move, every 0.25 mm: where it is below the stock's top
        // (cutting, not linking in the air), inside the machined region;
        // and the flat tool's bottom never below the relief under it.
        const int steps = std::max(1, static_cast<int>((b - a).Length() / 0.25));
        for (int s = 0; s <= steps; ++s) {
            const Point p = a + (b - a) * (static_cast<double>(s) / steps);
            if (p.z < stock.Max().z - kTolerance) {
                ASSERT_GE(p.x, stock.Min().x - reach - kTolerance) << feed.args;
                ASSERT_LE(p.x, stock.Max().x + reach + kTolerance) << feed.args;
                ASSERT_GE(p.y, stock.Min().y - reach - kTolerance) << feed.args;
                ASSERT_LE(p.y, stock.Max().y + reach + kTolerance) << feed.args;
            }
            ASSERT_GE(p.z, expected.HighestUnder(p.x, p.y, kToolRadius) - kTolerance)
                << feed.args << " at " << s << "/" << steps << ", x " << p.x << ", y " << p.y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST_F(ImageOpenWindow, BadPicturesAreToldBeforeAnyDialogAndChangeNothing)
{
    const std::string png = EncodePicture(ConeOnRamp(40, 30), PictureKind::Png);
    const std::string jpeg = EncodePicture(ConeOnRamp(40, 30), PictureKind::Jpeg);
    // A BMP header (54 bytes) claiming 100000 × 100000 pixels of 24 bits.
    std::string bmp(54, '\0');
    const auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 100000);
    put32(22, 100000);
    bmp[26] = 1;
    bmp[28] = 24;
    struct Case {
        const char* why;
        std::string name, bytes;
        std::wstring reason;
    };
    const Case cases[] = {
        {"an empty file", "empty.png", "", L"The file is not a BMP, JPEG or PNG picture"},
        {"text named .png", "text.png", "hello, not a picture\n", L"The file is not a BMP, JPEG or PNG picture"},
        {"a truncated PNG", "cut.png", png.substr(0, png.size() * 2 / 3), L"The picture cannot be read: "},
        {"a broken JPEG header", "broken.jpg", jpeg.substr(0, 4) + std::string(60, '\x7f'),
         L"The picture cannot be read: "},
        {"a BMP claiming 100000 x 100000", "huge.bmp", bmp, L"The picture is too large"},
        {"1 x 400", "line.png", EncodePicture(ConeOnRamp(1, 400), PictureKind::Png),
         L"The picture must be at least 2 x 2 pixels"},
        {"a PNG over the size limit", "wide.png", EncodePicture(ReliefPicture(kReliefMaxSide + 1, 2), PictureKind::Png),
         L"The picture is too large"},
    };
    CRiveltoDoc* doc = start.app->GetDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string before = JobText(doc);
        const auto geometry = doc->GetGeometry();
        const bool couldUndo = doc->CanUndo();
        DialogAnswers boxes([](wxDialog& dialog) {
            EXPECT_EQ(dynamic_cast<Dlg*>(&dialog), nullptr) << "the settings dialog must not open";
            return static_cast<int>(wxID_OK);
        });
        json_value params;
        params["filename"].SetString(start.dir.Write(c.name, c.bytes));
        EXPECT_FALSE(start.app->ExecuteCommand("open_image_file", params));
        ASSERT_EQ(boxes.Dialogs().size(), 1u);
        EXPECT_EQ(boxes.Dialogs()[0].title, L"Error");
        EXPECT_EQ(boxes.Dialogs()[0].message.rfind(L"File could not be oppened\n" + c.reason, 0), 0u)
            << WideToUtf8Copy(boxes.Dialogs()[0].message);
        EXPECT_EQ(JobText(doc), before);
        EXPECT_EQ(doc->GetGeometry(), geometry);
        EXPECT_EQ(doc->CanUndo(), couldUndo);
    }
}

}  // namespace

}  // namespace image_open_window_test
