// The program-zero dialog driven through its controls: its controls, ids
// and pictures; opening on the job's codes (the spot and the Z button
// marked) and zero point in the display unit; the spots' hit test; typing
// turning axes custom while moving keys do not, as do Backspace, Delete
// and pasted text, with real keys or none; a typed coordinate kept
// when a Z button or a spot rewrites the fields; "Set to Geometry Zero";
// middle Z in both units; a Y that is no length refused with the dialog
// kept open. Then "SetProgramZero3a" under the window UI host: centre and
// top stored, Cancel and a refused OK leaving the job as it was.
#include "support/dialog_driver.h"
#include "support/setup_job.h"
#include "support/window_test_support.h"

#include "dialogs/program_zero_dialog.h"

#include "app/preferences.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "rivelto/document.h"
#include "rivelto/job.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace program_zero_dialog_test {

namespace {

using rivelto::test::Click;
using rivelto::test::ClickAt;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::FindField;
using rivelto::test::kSetupStock;
using rivelto::test::PressKey;
using rivelto::test::TypeInto;
using Dlg = CdlgProgramZero3A;

class ProgramZeroDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_shared<CRiveltoDoc>();
        rivelto::test::GiveSetupJob(*doc);
        job = doc->GetJob();
    }
    void TearDown() override
    {
        if (dialog) dialog->Destroy();
        rivelto::test::PumpPending();
    }

    // The dialog as the command makes it, over the stock box.
    void Make(bool displayMM, const BoundingBox& stock = kSetupStock)
    {
        if (dialog) dialog->Destroy();
        dialog = new Dlg(nullptr, Dlg::kDialogId, "Program Zero", wxDefaultPosition, wxSize(400, 300), Dlg::kStyle);
        dialog->SetValues(stock.min, stock.max, 1, displayMM);
    }
    // InitFromJob with the steps run from inside its modal loop; its result.
    int Run(const std::function<void()>& steps)
    {
        DialogAnswers answers([&](wxDialog& d) {
            if (&d != dialog) return static_cast<int>(wxID_OK);  // message boxes
            return DriveModal(d, steps);
        });
        const int result = dialog->InitFromJob(job);
        shown = answers.Dialogs();
        return result;
    }

    std::string Text(int id) { return FindField(*dialog, id)->GetValue().utf8_string(); }
    std::array<std::string, 3> Fields() { return {Text(Dlg::kXFieldId), Text(Dlg::kYFieldId), Text(Dlg::kZFieldId)}; }
    std::array<int, 3> Modes() const
    {
        std::array<int, 3> modes{};
        dialog->GetZeroModes(modes[0], modes[1], modes[2]);
        return modes;
    }
    // The Z button marked blue; 0 when none is.
    int MarkedZButton()
    {
        int marked = 0;
        for (int id : {Dlg::kZTopId, Dlg::kZMiddleId, Dlg::kZBottomId})
            if (dialog->FindWindow(id)->GetForegroundColour() == *wxBLUE) marked = marked ? -1 : id;
        return marked;
    }
    void ClickSpotCorner(int spot, int dx, int dy)
    {
        const PictureSpot& place = dialog->GetSpots().at(static_cast<std::size_t>(spot));
        ClickAt(*dialog->FindWindow(Dlg::kPictureId), place.x + dx, place.y + dy);
    }

    rivelto::test::ProgramImageFolder images;
    std::shared_ptr<CRiveltoDoc> doc;
    std::shared_ptr<CJob> job;
    Dlg* dialog = nullptr;
    std::vector<rivelto::test::DialogAnswers::Shown> shown;
};

TEST_F(ProgramZeroDialog, ItsControlsIdsAndPictures)
{
    Make(true);
    EXPECT_EQ(dialog->GetId(), 10088);
    EXPECT_EQ(dialog->GetTitle(), "Program Zero");
    EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_NE(wxClassInfo::FindClass("CdlgProgramZero3A"), nullptr) << "made by its class name too";
    struct Z {
        int id;
        const char* tip;
    };
    for (const Z& z : {Z{10178, "Top of stock"}, Z{10179, "Middle of stock"}, Z{10180, "Bottom of stock"}}) {
        SCOPED_TRACE(z.tip);
        auto* button = dynamic_cast<wxBitmapButton*>(dialog->FindWindow(z.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetToolTipText(), z.tip);
        EXPECT_TRUE(button->GetBitmapLabel().IsOk()) << "its picture";
    }
    for (int id : {10003, 10013, 10014}) EXPECT_NE(FindField(*dialog, id), nullptr) << id;
    auto* picture = dynamic_cast<wxPanel*>(dialog->FindWindow(10190));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSize(), picture->FromDIP(wxSize(200, 120)));
    struct B {
        int id;
        const char* label;
    };
    for (const B& b : {B{10015, "Set to Geometry Zero"}, B{wxID_OK, "&OK"}, B{wxID_CANCEL, "&Cancel"}}) {
        auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(b.id));
        ASSERT_NE(button, nullptr) << b.label;
        EXPECT_EQ(button->GetLabel(), b.label);
    }
    // The 200 × 120 picture fills the panel: the spots at their plain
    // offsets.
    ASSERT_EQ(dialog->GetSpots().size(), 9u);
    EXPECT_EQ(dialog->GetSpots()[6].x, 3);
    EXPECT_EQ(dialog->GetSpots()[6].y, 67);
    EXPECT_EQ(dialog->GetSpots()[2].x, 183);
}

TEST_F(ProgramZeroDialog, ItOpensOnTheJobsCodesAndZeroInTheDisplayUnit)
{
    struct Case {
        const char* why;
        bool displayMM;
        std::function<void(CJob&)> codes;
        int spot;
        int zButton;
        std::array<std::string, 3> fields;
    };
    const Case cases[] = {
        {"a new job, millimetres", true, [](CJob&) {}, 6, Dlg::kZTopId, {"8.000 mm", "18.000 mm", "1.000 mm"}},
        {"a new job, inches", false, [](CJob&) {}, 6, Dlg::kZTopId, {"0.3150 in", "0.7087 in", "0.0394 in"}},
        {"centre, middle", true, [](CJob& j) { j.SetProgramZero(2, 2, 2); }, 4, Dlg::kZMiddleId,
         {"60.000 mm", "60.000 mm", "-11.000 mm"}},
        {"back right, bottom", true, [](CJob& j) { j.SetProgramZero(1, 1, 0); }, 2, Dlg::kZBottomId,
         {"112.000 mm", "102.000 mm", "-23.000 mm"}},
        {"all custom", true, [](CJob& j) { j.SetZeroPoint(Point(5, 6, 7)); }, -1, 0,
         {"5.000 mm", "6.000 mm", "7.000 mm"}},
        {"custom X and Y, top", true,
         [](CJob& j) {
             j.SetZeroPoint(Point(5, 6, 7));
             j.SetProgramZero(3, 3, 1);
         },
         -1, Dlg::kZTopId, {"5.000 mm", "6.000 mm", "1.000 mm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rivelto::test::GiveSetupJob(*doc);
        c.codes(*job);
        Make(c.displayMM);
        int spot = -2;
        int zButton = -2;
        std::array<std::string, 3> fields;
        EXPECT_EQ(Run([&] {
                      spot = dialog->GetSelectedSpot();
                      zButton = MarkedZButton();
                      fields = Fields();
                      Click(*dialog, wxID_CANCEL);
                  }),
                  wxID_CANCEL);
        EXPECT_EQ(spot, c.spot);
        EXPECT_EQ(zButton, c.zButton);
        EXPECT_EQ(fields, c.fields);
    }
}

TEST_F(ProgramZeroDialog, AClickWithin24PixelsOfASpotsPointSelectsItAt25NothingHappens)
{
    Make(true);
    Run([&] {
        ClickSpotCorner(4, 25, 0);
        EXPECT_EQ(dialog->GetSelectedSpot(), 6);
        EXPECT_EQ(Modes(), (std::array<int, 3>{0, 0, 1}));
        EXPECT_EQ(Text(Dlg::kXFieldId), "8.000 mm");
        ClickSpotCorner(4, 24, 0);
        EXPECT_EQ(dialog->GetSelectedSpot(), 4);
        EXPECT_EQ(Modes(), (std::array<int, 3>{2, 2, 1}));
        EXPECT_EQ(Fields(), (std::array<std::string, 3>{"60.000 mm", "60.000 mm", "1.000 mm"}));
        EXPECT_EQ(MarkedZButton(), Dlg::kZTopId) << "Z untouched";
        Click(*dialog, wxID_OK);
    });
    EXPECT_EQ(dialog->GetOffset(), Point(60, 60, 1));
}

TEST_F(ProgramZeroDialog, TypingMakesAnAxisCustomWhileMovingKeysDoNot)
{
    const int moving[] = {WXK_LEFT,     WXK_RIGHT,       WXK_UP,          WXK_DOWN,       WXK_PAGEUP,
                          WXK_PAGEDOWN, WXK_HOME,        WXK_END,         WXK_TAB,        WXK_NUMPAD_LEFT,
                          WXK_NUMPAD_HOME, WXK_NUMPAD_END, WXK_NUMPAD_TAB, WXK_NUMPAD_PAGEDOWN, WXK_SHIFT};
    Make(true);
    Run([&] {
        for (int field : {Dlg::kXFieldId, Dlg::kYFieldId, Dlg::kZFieldId})
            for (int key : moving) PressKey(*dialog->FindWindow(field), key);
        EXPECT_EQ(dialog->GetSelectedSpot(), 6);
        EXPECT_EQ(Modes(), (std::array<int, 3>{0, 0, 1}));
        EXPECT_EQ(MarkedZButton(), Dlg::kZTopId);

        TypeInto(*FindField(*dialog, Dlg::kYFieldId), "5");
        EXPECT_EQ(dialog->GetSelectedSpot(), -1);
        EXPECT_EQ(Modes(), (std::array<int, 3>{3, 3, 1})) << "X and Y go custom together";
        EXPECT_EQ(MarkedZButton(), Dlg::kZTopId);

        TypeInto(*FindField(*dialog, Dlg::kZFieldId), "2");
        EXPECT_EQ(Modes(), (std::array<int, 3>{3, 3, 3}));
        EXPECT_EQ(MarkedZButton(), 0);
        Click(*dialog, wxID_CANCEL);
    });
}

TEST_F(ProgramZeroDialog, ATypedCoordinateIsKeptWhenAZButtonOrASpotRewritesTheFields)
{
    Make(true);
    EXPECT_EQ(Run([&] {
                  TypeInto(*FindField(*dialog, Dlg::kXFieldId), "15");
                  Click(*dialog, Dlg::kZBottomId);
                  EXPECT_EQ(Fields(), (std::array<std::string, 3>{"15.000 mm", "18.000 mm", "-23.000 mm"}));
                  EXPECT_EQ(Modes(), (std::array<int, 3>{3, 3, 0}));
                  EXPECT_EQ(MarkedZButton(), Dlg::kZBottomId);
                  Click(*dialog, wxID_OK);
              }),
              wxID_OK);
    EXPECT_EQ(dialog->GetOffset(), Point(15, 18, -23));

    Make(true);
    EXPECT_EQ(Run([&] {
                  TypeInto(*FindField(*dialog, Dlg::kZFieldId), "-5");
                  const wxPoint centre = rivelto::test::SpotCentre(*dialog, rivelto::test::kCentreSpot);
                  ClickAt(*dialog->FindWindow(Dlg::kPictureId), centre.x, centre.y);
                  EXPECT_EQ(Fields(), (std::array<std::string, 3>{"60.000 mm", "60.000 mm", "-5.000 mm"}));
                  EXPECT_EQ(Modes(), (std::array<int, 3>{2, 2, 3}));
                  Click(*dialog, wxID_OK);
              }),
              wxID_OK);
    EXPECT_EQ(dialog->GetOffset(), Point(60, 60, -5));

    // A length typed in the other unit keeps that unit in its field.
    Make(true);
    Run([&] {
        TypeInto(*FindField(*dialog, Dlg::kYFieldId), "1 in");
        Click(*dialog, Dlg::kZMiddleId);
        EXPECT_EQ(Text(Dlg::kYFieldId), "1.0000 in");
        Click(*dialog, wxID_OK);
    });
    EXPECT_EQ(dialog->GetOffset(), Point(8, 25.4, -11));
}

TEST_F(ProgramZeroDialog, SetToGeometryZeroPutsEveryAxisAtZeroCustom)
{
    for (bool displayMM : {true, false}) {
        SCOPED_TRACE(displayMM);
        Make(displayMM);
        const std::string zero = displayMM ? "0.000 mm" : "0.0000 in";
        EXPECT_EQ(Run([&] {
                      Click(*dialog, Dlg::kGeometryZeroId);
                      EXPECT_EQ(Fields(), (std::array<std::string, 3>{zero, zero, zero}));
                      EXPECT_EQ(dialog->GetSelectedSpot(), -1);
                      EXPECT_EQ(MarkedZButton(), 0);
                      EXPECT_EQ(Modes(), (std::array<int, 3>{3, 3, 3}));
                      Click(*dialog, wxID_OK);
                  }),
                  wxID_OK);
        EXPECT_EQ(dialog->GetOffset(), Point(0, 0, 0));
    }
}

TEST_F(ProgramZeroDialog, MiddleZOfAStockFromMinus20To0)
{
    const BoundingBox stock(Point(0, 0, -20), Point(50, 40, 0));
    for (bool displayMM : {true, false}) {
        SCOPED_TRACE(displayMM);
        Make(displayMM, stock);
        std::string z;
        Run([&] {
            Click(*dialog, Dlg::kZMiddleId);
            z = Text(Dlg::kZFieldId);
            EXPECT_EQ(Modes()[2], 2);
            EXPECT_EQ(MarkedZButton(), Dlg::kZMiddleId);
            Click(*dialog, wxID_OK);
        });
        EXPECT_EQ(z, displayMM ? "-10.000 mm" : "-0.3937 in");
        // OK reads the field back: in inches to half its last digit
        // (0.00005 in).
        EXPECT_NEAR(dialog->GetOffset().z, -10.0, displayMM ? 1e-9 : 0.00127);
    }
}

TEST_F(ProgramZeroDialog, OKWithAYThatIsNoLengthIsRefusedAndTheDialogStaysOpen)
{
    Make(true);
    bool openAfterOK = false;
    EXPECT_EQ(Run([&] {
                  TypeInto(*FindField(*dialog, Dlg::kYFieldId), "abc");
                  Click(*dialog, wxID_OK);
                  openAfterOK = dialog->IsModal();
                  Click(*dialog, wxID_CANCEL);
              }),
              wxID_CANCEL);
    EXPECT_TRUE(openAfterOK);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, L"Validation conflict");
    EXPECT_EQ(shown[1].message, L"'abc' is not a dimension");
}

// "SetProgramZero3a" run by name with the window UI host, on the typical
// job with one operation.
class ProgramZeroCommandInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRivelto& app = start.MakeApp();
        SetDisplayMM(app.GetPreferences(), true);
        rivelto::test::GiveSetupJob(*app.GetDocument());
        job = app.GetDocument()->GetJob();
        op = std::make_shared<rvOpFace>();
        job->AddOperation(op);
        op->MarkClean();
    }
    std::array<int, 3> Codes() const
    {
        std::array<int, 3> codes{};
        job->GetProgramZeroCodes(codes[0], codes[1], codes[2]);
        return codes;
    }
    void ExpectUnchanged()
    {
        EXPECT_EQ(job->GetProgramZero(), Point(8, 18, 1));
        EXPECT_EQ(Codes(), (std::array<int, 3>{0, 0, 1}));
        EXPECT_FALSE(op->IsDirty());
    }

    rivelto::test::ProgramImageFolder images;
    rivelto::test::AppWithWindow start;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CMachineOp> op;
};

TEST_F(ProgramZeroCommandInWindow, TheCentreSpotAndTopAreStored)
{
    DialogAnswers answers([](wxDialog& d) {
        if (rivelto::test::IsProgramZeroDialog(d))
            return rivelto::test::ChooseProgramZero(d, rivelto::test::kCentreSpot, CdlgProgramZero3A::kZTopId);
        return static_cast<int>(wxID_OK);
    });
    EXPECT_TRUE(start.app->ExecuteCommand("SetProgramZero3a"));
    ASSERT_EQ(answers.Dialogs().size(), 1u);
    EXPECT_EQ(answers.Dialogs()[0].title, L"Program Zero");
    EXPECT_EQ(Codes(), (std::array<int, 3>{2, 2, 1}));
    EXPECT_EQ(job->GetProgramZero(), Point(60, 60, 1));
    EXPECT_TRUE(op->IsDirty());
}

TEST_F(ProgramZeroCommandInWindow, CancelOrARefusedOKThenCancelLeavesTheJobAsItWas)
{
    struct Case {
        const char* why;
        std::function<void(wxDialog&)> steps;
        std::size_t dialogs;  // shown, the program-zero dialog included
    };
    const Case cases[] = {
        {"Cancel after a spot, a Z button and a typed X",
         [](wxDialog& d) {
             const wxPoint centre = rivelto::test::SpotCentre(d, rivelto::test::kCentreSpot);
             ClickAt(*d.FindWindow(Dlg::kPictureId), centre.x, centre.y);
             Click(d, Dlg::kZBottomId);
             TypeInto(*FindField(d, Dlg::kXFieldId), "33");
             Click(d, wxID_CANCEL);
         },
         1},
        {"Y \"abc\" refused, then Cancel",
         [](wxDialog& d) {
             TypeInto(*FindField(d, Dlg::kYFieldId), "abc");
             Click(d, wxID_OK);
             EXPECT_TRUE(d.IsModal());
             Click(d, wxID_CANCEL);
         },
         2},
        {"Set to Geometry Zero, then the close box", [](wxDialog& d) {
             Click(d, Dlg::kGeometryZeroId);
             d.Close();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DialogAnswers answers([&](wxDialog& d) {
            if (rivelto::test::IsProgramZeroDialog(d)) return DriveModal(d, [&] { c.steps(d); });
            return static_cast<int>(wxID_OK);
        });
        EXPECT_FALSE(start.app->ExecuteCommand("SetProgramZero3a")) << "a cancelled result";
        EXPECT_EQ(answers.Dialogs().size(), c.dialogs);
        ExpectUnchanged();
    }
}

// Keys as the keyboard sends them: through the display server to the field
// under the pointer, which the toolkit edits as it would for a user. Each
// key is a (key code, modifiers) pair; true once the field's text has
// changed and every key was handled.
struct RealKey {
    int key;
    int modifiers = wxMOD_NONE;
};
bool PressRealKeys(wxTextCtrl& field, const std::vector<RealKey>& keys)
{
    const wxString before = field.GetValue();
    wxUIActionSimulator keyboard;
    keyboard.MouseMove(field.GetScreenRect().GetLeftTop() + wxPoint(4, field.GetSize().y / 2));
    field.SetFocus();
    rivelto::test::WaitForFocus(&field, std::chrono::seconds(5));
    for (const RealKey& key : keys) {
        keyboard.Char(key.key, key.modifiers);
        rivelto::test::PumpPending();
    }
    return rivelto::test::PumpUntil([&] { return field.GetValue() != before; }, std::chrono::seconds(5));
}

// An edit that only deletes or pastes, made with no typed character, is
// still an edit: the axis turns custom and the job keeps the edited
// coordinate instead of putting the axis back on its stock edge. The job
// opens at (8, 18, 1) with codes front left, top; an axis whose coordinate
// still lies on the stock's edge is known by that edge.
// The display server's keyboard goes to the window that has its focus, which
// another test's window on the same display may take: where the test
// processes share a display, tests whose suite ends in RealKeys run alone.
class ProgramZeroRealKeys : public ProgramZeroCommandInWindow {};

TEST_F(ProgramZeroRealKeys, BackspaceDeleteAndPastedTextAreEditsTheJobKeeps)
{
    struct Case {
        const char* why;
        int field;
        std::vector<RealKey> keys;  // after Home
        const char* clipboard;      // nullptr: none
        Point zero;
        std::array<int, 3> codes;
    };
    const Case cases[] = {
        {"Backspace after the first digit of Y 18.000 mm", Dlg::kYFieldId, {{WXK_RIGHT}, {WXK_BACK}}, nullptr,
         Point(8, 8, 1), {0, 3, 1}},
        {"Delete before the first digit of Y 18.000 mm", Dlg::kYFieldId, {{WXK_DELETE}}, nullptr, Point(8, 8, 1),
         {0, 3, 1}},
        {"Keypad Delete before Z 1.000 mm", Dlg::kZFieldId, {{WXK_NUMPAD_DELETE}}, nullptr, Point(8, 18, 0),
         {0, 0, 3}},
        {"X 8.000 mm replaced by a pasted 3 mm", Dlg::kXFieldId, {{WXK_END, wxMOD_SHIFT}, {'V', wxMOD_CONTROL}},
         "3 mm", Point(3, 18, 1), {3, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rivelto::test::GiveSetupJob(*start.app->GetDocument());
        job = start.app->GetDocument()->GetJob();
        if (c.clipboard && wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(c.clipboard));
            wxTheClipboard->Close();
        }
        std::string edited;
        DialogAnswers answers([&](wxDialog& d) {
            if (!rivelto::test::IsProgramZeroDialog(d)) return static_cast<int>(wxID_OK);
            return DriveModal(d, [&] {
                wxTextCtrl& field = *FindField(d, c.field);
                std::vector<RealKey> keys{{WXK_HOME}};
                keys.insert(keys.end(), c.keys.begin(), c.keys.end());
                EXPECT_TRUE(PressRealKeys(field, keys)) << "the field was edited";
                edited = field.GetValue().utf8_string();
                Click(d, wxID_OK);
            });
        });
        EXPECT_TRUE(start.app->ExecuteCommand("SetProgramZero3a")) << edited;
        EXPECT_EQ(job->GetProgramZero(), c.zero) << edited;
        EXPECT_EQ(Codes(), c.codes);
    }
}

// A paste by the mouse's middle button changes the text without any key:
// still an edit.
TEST_F(ProgramZeroDialog, TextChangedWithoutAKeyIsAnEdit)
{
    Make(true);
    EXPECT_EQ(Run([&] {
                  wxTextCtrl& x = *FindField(*dialog, Dlg::kXFieldId);
                  x.SetSelection(0, -1);
                  x.WriteText("3");  // the toolkit's insertion, as a middle-button paste makes it
                  EXPECT_EQ(x.GetValue(), "3");
                  EXPECT_EQ(dialog->GetSelectedSpot(), -1);
                  EXPECT_EQ(Modes(), (std::array<int, 3>{3, 3, 1}));
                  wxTextCtrl& z = *FindField(*dialog, Dlg::kZFieldId);
                  z.SetInsertionPoint(0);
                  z.WriteText("0");
                  EXPECT_EQ(Modes(), (std::array<int, 3>{3, 3, 3}));
                  EXPECT_EQ(MarkedZButton(), 0);
                  Click(*dialog, wxID_OK);
              }),
              wxID_OK);
    EXPECT_EQ(dialog->GetOffset(), Point(3, 18, 1)) << "Z 01.000 mm";
}

}  // namespace

}  // namespace program_zero_dialog_test
