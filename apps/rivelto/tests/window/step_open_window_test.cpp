// "open_step_file" over the main window with a STEP file that a damaged disk
// or transfer left readable in part: occt-misc's screw, written as two
// solids on its one shell, the first of which refers to a point where its
// shell should be. The part opens with the solid that could be read (the
// whole screw), and a message box says how many solids are missing and
// names the one missing.
#include "support/dialog_driving.h"
#include "support/step_fixtures.h"
#include "support/step_text.h"
#include "support/window_test_support.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/json_value.h"
#include "step/step_reader.h"
#include "support/scratch_dir.h"

#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace step_open_window_test {

namespace {

using namespace rivelto::test;

const std::string kScrew = std::string(kStepSamples) + "screw.step";

// The screw as two solids on its shell, the first without it.
std::string ScrewWithABrokenSolid(const std::string& screw)
{
    const std::string solid = StepEntityName(screw, "MANIFOLD_SOLID_BREP", 0);
    const std::string shell = StepEntityName(screw, "CLOSED_SHELL", 0);
    std::string text = WithStepParameter(screw, "ADVANCED_BREP_SHAPE_REPRESENTATION", 0, 1, "(" + solid + ",#999999)");
    const std::size_t end = text.find("ENDSEC;", text.find("DATA;"));
    if (solid.empty() || shell.empty() || end == std::string::npos) return {};
    text.insert(end, "#999999 = MANIFOLD_SOLID_BREP('second'," + shell + ");\n");
    text = WithStepParameter(text, "MANIFOLD_SOLID_BREP", 0, 1, StepEntityName(text, "CARTESIAN_POINT", 0));
    return text;
}

TEST(StepOpenInTheWindow, APartlyReadFileOpensAndSaysHowManySolidsAreMissing)
{
    AppWithWindow start;
    start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
    PumpPending();
    const std::string damaged = ScrewWithABrokenSolid(rv::test::ScratchDir::Read(kScrew));
    ASSERT_FALSE(damaged.empty()) << "scripts/setup installs occt-misc";
    const std::string path = start.dir.Write("screw_damaged.step", damaged);

    std::vector<std::wstring> shown;
    DialogAnswers answers([&](wxDialog& d) {
        if (auto* message = dynamic_cast<wxMessageDialog*>(&d))
            shown.push_back(message->GetTitle().ToStdWstring() + L"|" + message->GetMessage().ToStdWstring());
        return static_cast<int>(wxID_OK);
    });
    json_value params = json_value::MakeObject();
    params["filename"].SetString(path);
    ASSERT_TRUE(start.app->ExecuteCommand("open_step_file", params));
    ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
    PumpPending();

    // The solid missing is named by its entity number and line.
    const StepEntityAt first = FindStepEntity(damaged, "MANIFOLD_SOLID_BREP", 0);
    const long line = 1 + std::count(damaged.begin(), damaged.begin() + static_cast<std::ptrdiff_t>(first.open), '\n');
    EXPECT_EQ(shown, std::vector<std::wstring>{L"Warning|1 of 2 solids could not be read\nSolid " +
                                               std::wstring(first.name.begin(), first.name.end()) + L" at line " +
                                               std::to_wstring(line)});
    const auto part = std::dynamic_pointer_cast<CPolygonModel2>(start.app->GetDocument()->GetGeometry());
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetObjectCount(), 1);
    // The solid read is the whole screw.
    const auto whole = LoadStepModel(kScrew);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(part->GetObject(0)->TriangleCount(), whole->GetObject(0)->TriangleCount());
}

}  // namespace

}  // namespace step_open_window_test
