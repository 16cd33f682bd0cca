// The part's scale and rotate dialogs driven through their controls: the
// scale dialog's uniform mirroring, re-ticking "Uniform", and the factors it
// refuses (an empty field, 0, -1) with the dialog kept open; the rotate
// dialog's side pictures (loaded, each with its angles, ending the dialog at
// once and dropping typed angles) and typed angles; the rotate-objects
// dialog's empty axis choice.
#include "dialogs/rotate_geometry_dialog.h"
#include "dialogs/rotate_objects_dialog.h"
#include "dialogs/scale_dialog.h"

#include "support/dialog_driver.h"
#include "support/window_test_support.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace geometry_dialogs_test {

namespace {

using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::FindField;
using rivelto::test::TypeInto;

// Reads the three fields as text, not as numbers, so an empty field or a "-1" can be compared
// exactly as the user left it. The result is ordered X, Y, Z, and all three fields must exist in
// the dialog.
std::array<std::string, 3> ScaleTexts(wxWindow& dialog)
{
    return {FindField(dialog, CdlgScale::kFieldX)->GetValue().utf8_string(),
            FindField(dialog, CdlgScale::kFieldY)->GetValue().utf8_string(),
            FindField(dialog, CdlgScale::kFieldZ)->GetValue().utf8_string()};
}

// Sets the box and then tells the dialog about it, as a user's click would. A missing box fails
// the assertion and returns from this helper only; the caller's steps carry on.
void SetUniform(wxWindow& dialog, bool ticked)
{
    auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CdlgScale::kUniform));
    ASSERT_NE(box, nullptr);
    box->SetValue(ticked);
    // wxCheckBox::SetValue changes the tick without sending an event, so the event is built and
    // sent by hand. Without it the dialog's handler would not run, and Y and Z would keep their
    // old text and enabled state.
    wxCommandEvent event(wxEVT_CHECKBOX, CdlgScale::kUniform);
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->HandleWindowEvent(event);
}

TEST(ScaleDialog, TheUserTypesFactorsWithYAndZFollowingXWhileUniform)
{
    struct Case {
        const char* why;
        std::function<void(wxDialog&)> user;  // before OK
        std::array<std::string, 3> texts;     // the fields when OK is pressed
        std::array<bool, 2> enabled;          // Y and Z then
        // 1 for an accepted OK, which is this dialog's own code and not wxID_OK; wxID_CANCEL where
        // OK left the dialog open.
        int result;
        // Compared only when the result is 1, so the refused cases leave it empty.
        std::array<double, 3> factors;        // after an accepted OK
        std::vector<std::wstring> messages;   // boxes shown, in order
    };
    const Case cases[] = {
        {"opening: 1 everywhere, Y and Z follow X", [](wxDialog&) {}, {"1", "1", "1"}, {false, false}, 1,
         {1, 1, 1}, {}},
        {"uniform: 2.5 typed into X is mirrored",
         [](wxDialog& d) { TypeInto(*FindField(d, CdlgScale::kFieldX), "2.5"); }, {"2.5", "2.5", "2.5"},
         {false, false}, 1, {2.5, 2.5, 2.5}, {}},
        {"cleared: X alone changes",
         [](wxDialog& d) {
             // With the tick cleared first, the 3 typed into X reaches no other field: the texts
             // are 3, 1, 1 where a ticked box would give 3, 3, 3.
             SetUniform(d, false);
             TypeInto(*FindField(d, CdlgScale::kFieldX), "3");
         },
         {"3", "1", "1"}, {true, true}, 1, {3, 1, 1}, {}},
        {"re-ticked: Y and Z take the text of X",
         [](wxDialog& d) {
             // The order matters: Y holds 3 and X holds 2 before the box is ticked again, so the
             // expected 2, 2, 2 can come only from the ticking and shows that X wins over Y.
             SetUniform(d, false);
             TypeInto(*FindField(d, CdlgScale::kFieldY), "3");
             TypeInto(*FindField(d, CdlgScale::kFieldX), "2");
             SetUniform(d, true);
         },
         {"2", "2", "2"}, {false, false}, 1, {2, 2, 2}, {}},
        {"empty X: no number to take, the dialog stays without a message",
         [](wxDialog& d) { TypeInto(*FindField(d, CdlgScale::kFieldX), ""); }, {"", "1", "1"}, {false, false},
         wxID_CANCEL, {}, {}},
        {"0: refused, the dialog stays", [](wxDialog& d) { TypeInto(*FindField(d, CdlgScale::kFieldX), "0"); },
         {"0", "0", "0"}, {false, false}, wxID_CANCEL, {}, {L"Error"}},
        {"-1 on Z alone: refused, the dialog stays",
         [](wxDialog& d) {
             // Z is disabled while the box is ticked, so it is cleared before typing. X and Y stay
             // at a valid 1, which shows that the check looks at Z too and not just at X.
             SetUniform(d, false);
             TypeInto(*FindField(d, CdlgScale::kFieldZ), "-1");
         },
         {"1", "1", "-1"}, {true, true}, wxID_CANCEL, {}, {L"Error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto* dialog = new CdlgScale(nullptr);
        std::array<std::string, 3> texts;
        std::array<bool, 2> enabled{};
        // The callback is asked about each dialog shown, the error box that a refusal raises
        // included. Comparing addresses tells them apart: the box is answered with OK at once, and
        // only the scale dialog gets the user's steps.
        DialogAnswers answers([&](wxDialog& d) {
            if (&d != dialog) return static_cast<int>(wxID_OK);  // message boxes
            return DriveModal(d, [&] {
                c.user(d);
                // Texts and enabled states are taken before OK is pressed, while the dialog is
                // still open and shows just what the user's steps did.
                texts = ScaleTexts(d);
                enabled = {d.FindWindow(CdlgScale::kFieldY)->IsEnabled(),
                           d.FindWindow(CdlgScale::kFieldZ)->IsEnabled()};
                Click(d, wxID_OK);
            });
        });
        const int result = dialog->ShowModal();
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(result, c.result);
        // Exact comparison is sound here, as 1, 2, 2.5 and 3 are all represented exactly in a
        // double.
        if (result == 1) {
            EXPECT_EQ(dialog->scaleX, c.factors[0]);
            EXPECT_EQ(dialog->scaleY, c.factors[1]);
            EXPECT_EQ(dialog->scaleZ, c.factors[2]);
        }
        // The recorded dialogs include the scale dialog itself, so it is dropped by its title and
        // just the message boxes are left, in the order shown.
        std::vector<std::wstring> titles;
        for (const auto& shown : answers.Dialogs())
            if (shown.title != L"Scale") titles.push_back(shown.title);
        EXPECT_EQ(titles, c.messages);
        // Destroy on a top-level window puts the deletion off until pending events are handled;
        // pumping them here finishes it before the next case makes its dialog.
        dialog->Destroy();
        rivelto::test::PumpPending();
    }
}

TEST(ScaleDialog, ARefusedFactorNamesTheRule)
{
    auto* dialog = new CdlgScale(nullptr);
    DialogAnswers answers([&](wxDialog& d) {
        if (&d != dialog) return static_cast<int>(wxID_OK);
        return DriveModal(d, [&] {
            TypeInto(*FindField(d, CdlgScale::kFieldX), "-1");
            Click(d, wxID_OK);
        });
    });
    dialog->ShowModal();
    // The scale dialog is entry 0 and the error box entry 1. The size is asserted, not merely
    // expected, because the next line indexes entry 1.
    ASSERT_EQ(answers.Dialogs().size(), 2u);
    EXPECT_EQ(answers.Dialogs()[1].message, L"Every scale factor must be a number greater than zero.");
    dialog->Destroy();
    rivelto::test::PumpPending();
}

// Gives each test a fresh rotate dialog that outlives its modal loop, so the angles can be read
// from its members after Run returns and the same dialog can be shown again.
class RotateGeometryDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = new dlgRotateGeometry(nullptr, dlgRotateGeometry::kDialogId, "Rotate Geometry", wxDefaultPosition,
                                       wxSize(400, 300), dlgRotateGeometry::kStyle);
    }
    void TearDown() override
    {
        dialog->Destroy();
        rivelto::test::PumpPending();
    }
    // Shows the dialog modally, runs the steps inside that loop and returns the modal result. The
    // steps must end the dialog themselves, by pressing OK or a picture.
    int Run(const std::function<void()>& steps)
    {
        DialogAnswers answers([&](wxDialog& d) {
            if (&d != dialog) return static_cast<int>(wxID_OK);
            return DriveModal(d, steps);
        });
        return dialog->ShowModal();
    }
    // Finds an angle field by its place among the dialog's text fields: 0 is X, 1 is Y, 2 is Z.
    // This rests on the order in which the dialog creates them, so a text field added before them
    // would shift the indexes. An index past the last field gives null; a negative one must not be
    // passed.
    wxTextCtrl* AngleField(int index)
    {
        std::vector<wxTextCtrl*> fields;
        CollectFields(*dialog, fields);
        return index < static_cast<int>(fields.size()) ? fields[index] : nullptr;
    }
    // Walks the window tree depth first, a child before its own children, so fields nested in
    // panels are found as well.
    static void CollectFields(wxWindow& window, std::vector<wxTextCtrl*>& fields)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
            CollectFields(*child, fields);
        }
    }

    // A member, so it is set up before SetUp makes the dialog that loads the pictures and lasts
    // until after TearDown.
    rivelto::test::ProgramImageFolder images;
    dlgRotateGeometry* dialog = nullptr;
};

TEST_F(RotateGeometryDialog, EachSidePictureIsLoadedAndEndsTheDialogWithItsAngles)
{
    struct Case {
        int id;
        const char* side;
        double x, y, z;
    };
    const Case cases[] = {
        {dlgRotateGeometry::kBottomId, "bottom", 180, 0, 0}, {dlgRotateGeometry::kFrontId, "front", 90, 0, 0},
        {dlgRotateGeometry::kBackId, "back", -90, 0, 0},     {dlgRotateGeometry::kLeftId, "left", 0, -90, 0},
        {dlgRotateGeometry::kRightId, "right", 0, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        auto* button = dynamic_cast<wxBitmapButton*>(dialog->FindWindow(c.id));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->GetBitmapLabel().IsOk()) << "rotate-" << c.side << ".png";
        // 7 is no case's angle, so an angle the picture fails to write shows up. For "left", 7, 7,
        // 7 must become 0, -90, 0: the zeros have to be written too. It also clears what the
        // previous picture left in the reused dialog.
        dialog->xAngle = dialog->yAngle = dialog->zAngle = 7;
        EXPECT_EQ(Run([&] { Click(*dialog, c.id); }), wxID_OK);
        EXPECT_EQ(dialog->xAngle, c.x);
        EXPECT_EQ(dialog->yAngle, c.y);
        EXPECT_EQ(dialog->zAngle, c.z);
    }
}

TEST_F(RotateGeometryDialog, TypedAnglesOrAPictureAfterThem)
{
    struct Case {
        const char* why;
        std::array<const char*, 3> typed;  // X, Y, Z; null leaves the field
        int press;                         // wxID_OK or a picture's id
        int result;
        std::array<double, 3> angles;
    };
    const Case cases[] = {
        {"OK without typing: no turn", {nullptr, nullptr, nullptr}, wxID_OK, wxID_OK, {0, 0, 0}},
        {"45 about Z, then the front picture: the 45 is lost", {nullptr, nullptr, "45"},
         dlgRotateGeometry::kFrontId, wxID_OK, {90, 0, 0}},
        {"30 about X and 60 about Z", {"30", nullptr, "60"}, wxID_OK, wxID_OK, {30, 0, 60}},
        {"beyond a whole turn, negative", {"-400", "720", nullptr}, wxID_OK, wxID_OK, {-400, 720, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case needs untouched fields, so the dialog is replaced. The calls stay paired with
        // the framework's own: its SetUp made the dialog destroyed first, and its TearDown
        // destroys the last one made here.
        TearDown();
        SetUp();
        std::array<std::string, 3> opened;
        const int result = Run([&] {
            for (int i = 0; i < 3; ++i) {
                wxTextCtrl* field = AngleField(i);
                ASSERT_NE(field, nullptr);
                // The opening text is noted before anything is typed over it.
                opened[static_cast<std::size_t>(i)] = field->GetValue().utf8_string();
                if (c.typed[static_cast<std::size_t>(i)]) TypeInto(*field, c.typed[static_cast<std::size_t>(i)]);
            }
            Click(*dialog, c.press);
        });
        // The inner parentheses keep the commas between the braces from being read as separators
        // of the macro's arguments.
        EXPECT_EQ(opened, (std::array<std::string, 3>{"0", "0", "0"}));
        EXPECT_EQ(result, c.result);
        // Angles are kept as typed and not reduced to one turn: -400 stays -400 and does not
        // become -40.
        EXPECT_EQ((std::array<double, 3>{dialog->xAngle, dialog->yAngle, dialog->zAngle}), c.angles);
        EXPECT_TRUE(dialog->rotateAboutCentre);
    }
}

TEST(RotateObjectsDialog, TheAxisChoiceOpensEmptyAndOKCloses)
{
    auto* dialog = new dlgRotateObjects(nullptr, wxID_ANY, "Rotate Objects", wxDefaultPosition, wxSize(300, 200),
                                        wxDEFAULT_DIALOG_STYLE);
    ASSERT_NE(dialog->axisChoice, nullptr);
    EXPECT_EQ(dialog->axisChoice->GetCount(), 0u);
    // No address check is needed here, since every dialog shown is driven the same way.
    DialogAnswers answers([&](wxDialog& d) {
        return DriveModal(d, [&] {
            std::vector<wxTextCtrl*> fields;
            // Looks at direct children only, so the single angle field is expected to sit straight
            // on the dialog and not in a panel.
            for (wxWindow* child : d.GetChildren())
                if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
            ASSERT_EQ(fields.size(), 1u);
            // Text that is no number does not keep OK from closing this dialog: the result below
            // is still wxID_OK.
            TypeInto(*fields[0], "not an angle");
            Click(d, wxID_OK);
        });
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    dialog->Destroy();
    rivelto::test::PumpPending();
}

}  // namespace

}  // namespace geometry_dialogs_test
