// "capholes" and "removecaps" run by name in the window on a plate with an
// open through hole (no wall) and a blind hole: the hole list shows both in
// millimetres while the program displays inches; a double click switches
// the blind hole off, OK caps the through hole alone; Cancel changes
// nothing; "removecaps" gives the job's text back byte for byte.
#include "dialogs/hole_list_dialog.h"

#include "support/dialog_driving.h"
#include "support/hole_list_player.h"
#include "support/round_feature_plate.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "window/main_frame.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"

#include <wx/listctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cap_holes_window_test {

namespace {

using namespace rivelto::test;

// The fixture replaces whatever the window opened with by a plate of its own, and keeps a handle
// on that model so the test can count the objects a command adds to it.
class CapHolesInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = &start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();
        // Inches are set on purpose: the millimetre texts expected in the hole list then cannot
        // come from the display preference.
        SetDisplayMM(start.app->GetPreferences(), false);
        doc = start.app->GetDocument();
        model = std::make_shared<CPolygonModel2>();
        // Each hole gives its kind, centre x and y, diameter and, for the blind one, depth; the
        // list is expected to show them as 10.000 at -8, -8 and 6.000 at 8, 8 with depth 3.000.
        model->AddObject(MakePolygonObject(
            0, PlateFaces({{RoundKind::ThroughNoWall, -8, -8, 10}, {RoundKind::Blind, 8, 8, 6, 3}})));
        doc->SetGeometry(model);
        doc->GetJob()->SetStock(MakeRectStock(Point(-22, -22, 0), Point(22, 22, 12)));
        PumpPending();
    }

    // The whole job as one string, so that two states compare with a plain equality. The check
    // inside is an EXPECT because GoogleTest's ASSERT macros need a function returning void.
    std::string JobText()
    {
        json_value json;
        EXPECT_TRUE(SerializeJob(json, json_archive_write, doc));
        std::string text;
        json.ToCompactString(text);
        return text;
    }

    AppWithWindow start;
    CMainFrame* frame = nullptr;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
};

TEST_F(CapHolesInTheWindow, TheChosenHoleIsCappedInMillimetresCancelAndRemoveCapsLeaveNoTrace)
{
    DialogAnswers answers([](wxDialog& dialog) {
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return static_cast<int>(wxID_CANCEL);
    });
    // Taken before any run: both the cancelled run and the final "removecaps" are measured against
    // this one text.
    const std::string before = JobText();

    struct Case {
        const char* what;
        int button;
        int objects;  // after the run
    };
    // The order matters, as both cases work on the same document: Cancel must find and leave one
    // object, and the cap that OK adds is what "removecaps" later takes away.
    for (const Case& c : {Case{"cancel", wxID_CANCEL, 1}, Case{"the blind hole off, OK", wxID_OK, 2}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::wstring>> rows;
        std::wstring count;
        HoleListPlayer player(
            [&](dlgHoles& list) {
                // A failed ASSERT here leaves only this callback; rows then stays empty and the
                // comparison after the run fails too.
                auto* control = dynamic_cast<wxListCtrl*>(list.FindWindow(dlgHoles::kListId));
                ASSERT_NE(control, nullptr);
                for (long row = 0; row < control->GetItemCount(); ++row) {
                    std::vector<std::wstring> cells;
                    for (int column = 0; column < 5; ++column)
                        cells.push_back(control->GetItemText(row, column).ToStdWstring());
                    // The cells are stored before the double click, so both rows are expected with
                    // their "X". Since the second run expects the same, the switch made before
                    // Cancel must not be remembered.
                    rows.push_back(cells);
                    if (cells[4] == L"Blind") {
                        wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, control->GetId());
                        activate.SetEventObject(control);
                        activate.m_itemIndex = row;
                        control->GetEventHandler()->ProcessEvent(activate);
                    }
                }
                // Read after the loop, when the blind hole is already off, hence 1 of 2.
                count = list.CountText().ToStdWstring();
            },
            c.button);
        EXPECT_TRUE(RunUntilSettled(*start.app, "capholes"));
        ASSERT_TRUE(player.played);
        player.Stop();

        // Millimetres, although the program shows inches.
        EXPECT_EQ(rows, (std::vector<std::vector<std::wstring>>{
                            {L"X", L"10.000", L"-8.000  , -8.000", L"10.000", L"Thru"},
                            {L"X", L"6.000", L"8.000  , 8.000", L"3.000", L"Blind"}}));
        EXPECT_EQ(count, L"1 of 2 Holes Selected");
        for (wxWindow* window : wxTopLevelWindows) EXPECT_FALSE(dynamic_cast<dlgHoles*>(window) && window->IsShown());

        ASSERT_EQ(model->GetObjectCount(), c.objects);
        if (c.objects == 1) {
            EXPECT_EQ(JobText(), before);
        } else {
            // The through hole's two rims only, facing up.
            const rvPolygonObject& cap = *model->GetObject(1);
            EXPECT_EQ(cap.GetKind(), rvPolygonObject::kCap);
            // Two rims share the 124 triangles, 62 each, which is what a polygon of 64 corners
            // splits into without added points.
            ASSERT_EQ(cap.TriangleCount(), 124);
            for (int i = 0; i < cap.TriangleCount(); ++i) {
                const CFace& f = cap.GetTriangle(i);
                // The sign of x tells the holes apart: the through hole spans x -13 to -3, the
                // blind one 5 to 11.
                EXPECT_LT(f.p1.x, 0.0f);
                EXPECT_NEAR(f.Normal().z, 1.0, 1e-6);
            }
        }
    }
    EXPECT_TRUE(RunUntilSettled(*start.app, "removecaps"));
    EXPECT_EQ(model->GetObjectCount(), 1);
    EXPECT_EQ(JobText(), before);
    EXPECT_TRUE(answers.Dialogs().empty());
}

}  // namespace

}  // namespace cap_holes_window_test
