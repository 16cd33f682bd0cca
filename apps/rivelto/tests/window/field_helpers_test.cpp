// The field helpers on real controls: writers show lengths in the display
// units without sending a text event and leave the field unmodified;
// readers take what the user typed, and a field left as it was written
// gives back the value written, not its rounded text; the range checks on OK show one error
// box with the field's limits, then select the field's text and give it the
// focus, and a value that passes shows nothing.
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/scaled_bitmap.h"

#include "support/window_test_support.h"

#include "app/app_folders.h"

#include "rv/str.h"

#include "support/scratch_dir.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <tuple>

namespace field_helpers_test {

namespace {

using rivelto::test::DialogAnswers;

// A frame holding one control of each kind the helpers fill.
class Fields : public ::testing::Test {
protected:
    // The frame owns its child controls, so the test keeps plain pointers and frees only the
    // frame. It has to be shown, because a hidden window cannot take the keyboard focus that the
    // range-check test waits for.
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Fields");
        text = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(200, -1));
        other = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 40), wxSize(200, -1));
        choice = new wxChoice(frame, wxID_ANY, wxPoint(0, 80));
        choice->Append("Climb");
        choice->Append("Conventional");
        choice->Append("Both");
        box = new wxCheckBox(frame, wxID_ANY, "Ramping", wxPoint(0, 120));
        label = new wxStaticText(frame, wxID_ANY, "", wxPoint(0, 160));
        frame->Show();
        // Bound last, so nothing sent while the controls are built is counted. wxTextCtrl sends
        // this event for SetValue but not for ChangeValue, which is how a writer that uses the
        // wrong one is caught.
        text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++textEvents; });
    }
    // A top-level window is closed with Destroy, not delete: wxWidgets defers the deletion until
    // pending events are handled, and the children go with the frame.
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = nullptr;
    wxTextCtrl* text = nullptr;
    wxTextCtrl* other = nullptr;
    wxChoice* choice = nullptr;
    wxCheckBox* box = nullptr;
    wxStaticText* label = nullptr;
    // Counts text events from `text` only; `other` is not bound.
    int textEvents = 0;
};

// Each case first puts the field into the state a writer has to clear: foreign text, the modified
// flag and a selection. A writer that skips one of them fails its own check below.
TEST_F(Fields, WritersShowTheDisplayUnitsQuietlyAndLeaveTheFieldUnmodified)
{
    struct Case {
        const char* why;
        std::function<void(wxTextCtrl*)> write;
        const char* shown;
    };
    // A decimals argument of -1 picks the default: three places for millimetres and plain numbers,
    // four for inches. So 12.3456 mm is 0.48605 in and shows as 0.4860, or as 0.5 with one
    // decimal. The small negatives round to zero at the given places, where plain formatting would
    // leave a minus sign, as in "-0.000".
    const Case cases[] = {
        {"millimetres", [](wxTextCtrl* t) { SetLengthValue(t, 12.3456, true, -1); }, "12.346"},
        {"inches", [](wxTextCtrl* t) { SetLengthValue(t, 12.3456, false, -1); }, "0.4860"},
        {"a negative zero in millimetres", [](wxTextCtrl* t) { SetLengthValue(t, -0.0004, true, -1); }, "0.000"},
        {"a negative zero in inches", [](wxTextCtrl* t) { SetLengthValue(t, -0.0004, false, -1); }, "0.0000"},
        {"a negative zero at 0 decimals", [](wxTextCtrl* t) { SetLengthValue(t, -0.4, true, 0); }, "0"},
        {"one decimal in inches", [](wxTextCtrl* t) { SetLengthValue(t, 12.3456, false, 1); }, "0.5"},
        {"a plain number's negative zero", [](wxTextCtrl* t) { SetDoubleValue(t, -0.0004, 3); }, "0.000"},
        {"a plain number's default decimals", [](wxTextCtrl* t) { SetDoubleValue(t, 2.5, -1); }, "2.500"},
        {"an integer", [](wxTextCtrl* t) { SetIntValue(t, -42); }, "-42"},
        {"UTF-8 text", [](wxTextCtrl* t) { SetTextValue(t, "Ø10 end mill"); }, "Ø10 end mill"},
        {"wide text", [](wxTextCtrl* t) { SetTextValueW(t, L"Ø6 ball"); }, "Ø6 ball"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The order matters: ChangeValue resets the modified flag, so MarkDirty comes after it,
        // and the counter is cleared last, so that only events caused by the writer are counted.
        text->ChangeValue("typed by the user");
        text->MarkDirty();
        text->SetSelection(0, 5);
        textEvents = 0;
        c.write(text);
        // The expected text is UTF-8 bytes; an implicit conversion to wxString would use the
        // current locale and could garble the "Ø".
        EXPECT_EQ(text->GetValue(), wxString::FromUTF8(c.shown));
        EXPECT_FALSE(text->IsModified());
        EXPECT_EQ(textEvents, 0) << "no text event while the dialog fills its fields";
        EXPECT_FALSE(text->HasSelection());
    }
}

// No field here was filled by a numeric writer, so there is no written value to give back and the
// readers must parse the text itself.
TEST_F(Fields, ReadersTakeWhatTheUserTyped)
{
    // Starts at a value no case expects, so a reader that returns true without storing anything is
    // noticed.
    double mm = -1;
    // A comma counts as the decimal separator: 1.5 in times 25.4 is 38.1 mm.
    text->ChangeValue("1,5");
    EXPECT_TRUE(GetLengthValue(text, mm, false));
    EXPECT_DOUBLE_EQ(mm, 38.1);  // within 4 ulps: the inch conversion rounds
    // Leading blanks and an exponent are accepted; -2.5e1 is -25, which a double holds exactly, so
    // plain equality is enough.
    text->ChangeValue("  -2.5e1");
    EXPECT_TRUE(GetLengthValue(text, mm, true));
    EXPECT_EQ(mm, -25.0);
    // An empty field is not a failure: it reads as zero and returns true, so refusing it is left
    // to a range check.
    text->ChangeValue("");
    EXPECT_TRUE(GetLengthValue(text, mm, true));
    EXPECT_EQ(mm, 0.0);
    double value = -1;
    // Text after the number is ignored by the floating-point reader, so a percent sign does no
    // harm.
    text->ChangeValue("3,25 %");
    EXPECT_TRUE(GetDoubleValue(text, value));
    EXPECT_EQ(value, 3.25);

    int number = 0;
    // The integer reader is stricter: trailing letters make it return false, yet the leading
    // digits are still stored. A caller must look at the result, not just at the number.
    text->ChangeValue("12abc");
    EXPECT_FALSE(GetIntValue(text, number));
    EXPECT_EQ(number, 12);
    text->ChangeValue(" 42");
    EXPECT_TRUE(GetIntValue(text, number));
    EXPECT_EQ(number, 42);

    text->ChangeValue(wxString::FromUTF8("Ø10"));
    std::string narrow;
    EXPECT_TRUE(GetTextString(text, narrow));
    EXPECT_EQ(narrow, "Ø10");
}

// Reading back rounded text would shift a value a little each time a dialog is opened and closed
// with OK. The cases mark out when the written value is kept and when the text counts instead.
TEST_F(Fields, AFieldLeftAsItWasWrittenGivesBackTheValueExactly)
{
    // 27.2219 mm shows as 1.0717 in, which reads as 27.22118 mm.
    struct Case {
        const char* why;
        // Each step differs in two things the reader can tell apart: whether the text changed and
        // whether the field is marked modified. ChangeValue alone leaves it unmodified; MarkDirty
        // stands in for typing.
        std::function<void()> after;  // what happens to the field before it is read
        double mm;
    };
    const double written = 27.2219;
    // The last case leaves the same text in an unmodified field, yet reads as 1.0717 * 25.4.
    // Writing through SetTextValue therefore ends the link to the earlier length, while a bare
    // ChangeValue with the same text does not.
    const Case cases[] = {
        {"nothing typed", [] {}, written},
        {"the same text put there again by the dialog", [this] { text->ChangeValue("1.0717"); }, written},
        {"the same text typed by the user: taken as typed",
         [this] {
             text->ChangeValue("1.0717");
             text->MarkDirty();
         },
         1.0717 * 25.4},
        {"another length typed",
         [this] {
             text->ChangeValue("1.5");
             text->MarkDirty();
         },
         1.5 * 25.4},
        {"the shown text written as text", [this] { SetTextValue(text, "1.0717"); }, 1.0717 * 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetLengthValue(text, written, false, -1);
        // Stops the test here if the display differs, since the later steps put back exactly this
        // text and would otherwise prove nothing.
        ASSERT_EQ(text->GetValue(), "1.0717");
        c.after();
        double mm = -1;
        EXPECT_TRUE(GetLengthValue(text, mm, false));
        // Exact equality on purpose: a tolerance could hide the difference between 27.2219 and
        // 27.22118 that this test is about.
        EXPECT_EQ(mm, c.mm);
    }
    // The same rule holds for plain numbers: two decimals show 2.72, but all digits come back.
    double value = -1;
    SetDoubleValue(other, 2.718281828, 2);
    EXPECT_TRUE(GetDoubleValue(other, value));
    EXPECT_EQ(value, 2.718281828);
}

TEST_F(Fields, ChoicesCheckBoxesAndLabels)
{
    // Both start at the opposite of what is expected, so a reader that leaves its output alone
    // fails. With no selection the two readers differ: the index reader returns false and stores
    // -1, the bool reader returns true and stores false.
    int index = 7;
    bool flag = true;
    EXPECT_FALSE(GetChoiceIndex(choice, index)) << "nothing selected";
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(GetChoiceBool(choice, flag));
    EXPECT_FALSE(flag);
    // True selects the second item and false the first. Reading is wider than writing, as the
    // third item also counts as true.
    SetChoiceBool(choice, true);
    EXPECT_EQ(choice->GetSelection(), 1);
    SetChoiceIndex(choice, 2);
    EXPECT_TRUE(GetChoiceBool(choice, flag));
    EXPECT_TRUE(flag) << "any item after the first";
    EXPECT_TRUE(GetChoiceIndex(choice, index));
    EXPECT_EQ(index, 2);
    SetChoiceBool(choice, false);
    EXPECT_EQ(choice->GetSelection(), 0);

    SetCheckBox(box, true);
    GetCheckBox(box, flag);
    EXPECT_TRUE(flag);

    // One label is reused throughout, so each call must replace the text left by the one before.
    // The bool picks millimetres when true and inches when false.
    SetUnitsLabel(label, false);
    EXPECT_EQ(label->GetLabel(), "All units are in inches");
    SetFeedUnitSuffix(label, true);
    EXPECT_EQ(label->GetLabel(), "mm/min");
    SetLengthUnitSuffix(label, false);
    EXPECT_EQ(label->GetLabel(), "in");
    // 25.4 mm is exactly one inch, shown with the four default inch decimals; the next call shows
    // that labels drop the sign of a rounded zero as fields do.
    SetLengthLabelWithUnit(label, 25.4, false, -1);
    EXPECT_EQ(label->GetLabel(), "1.0000 in");
    SetLengthLabel(label, -0.0004, true, -1);
    EXPECT_EQ(label->GetLabel(), "0.000");
    // In wxWidgets labels an ampersand normally marks a shortcut letter, so a name containing one
    // is checked to read back unchanged.
    SetWindowLabel(label, "R&D");
    EXPECT_EQ(label->GetLabel(), "R&D");
}

TEST_F(Fields, AFailedCheckShowsOneErrorBoxThenSelectsTheFieldAndFocusesIt)
{
    // Must exist before the first check runs: an error box is modal and would wait for a user. It
    // answers each box with OK and records its title and message.
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
    struct Case {
        const char* why;
        std::function<bool(wxTextCtrl*)> check;
        const wchar_t* message;  // nullptr: passes
    };
    // Each comparison with NaN is false, so a check written as "below the minimum or above the
    // maximum" would let it pass.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The value is in millimetres even when the display is in inches, and the limits come as a
    // millimetre pair, then an inch pair. So 1.27 mm is 0.05 in and fails the inch minimum of 0.1,
    // although it would pass the millimetre minimum of 1. 2.54 mm is 0.1 in, right on the limit,
    // and passes.
    const Case cases[] = {
        {"a feed rate below the millimetre limits",
         [](wxTextCtrl* t) { return ValidateLengthRange(t, 0.5, true, 1, 10000, 0.1, 1000, L"Feedrate"); },
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"0.05 in below the inch limits",
         [](wxTextCtrl* t) { return ValidateLengthRange(t, 1.27, false, 1, 10000, 0.1, 1000, L"Feedrate"); },
         L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"a limit passes",
         [](wxTextCtrl* t) { return ValidateLengthRange(t, 2.54, false, 1, 10000, 0.1, 1000, L"Feedrate"); }, nullptr},
        {"not a number",
         [](wxTextCtrl* t) { return ValidateLengthRange(t, kNaN, true, 0, 50, 0, 2, L"Step Down"); },
         L"Step Down must be between '0.000' and '50.000'"},
        {"zero is not positive", [](wxTextCtrl* t) { return ValidatePositiveLength(t, 0, true, L"Step Down"); },
         L"Step Down must be greater than zero"},
        {"an angle", [](wxTextCtrl* t) { return ValidateDoubleRange(t, 95, 1, 0.5, 90, L"Angle"); },
         L"Angle must be between '0.5' and '90.0'"},
        {"an integer", [](wxTextCtrl* t) { return ValidateIntRange(t, 0, 1, 10, L"Tool Number"); },
         L"Tool Number must be between '1' and '10'"},
        {"an integer in range", [](wxTextCtrl* t) { return ValidateIntRange(t, 10, 1, 10, L"Tool Number"); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The recorder is shared by all cases, so each one compares against the count it started
        // with.
        const std::size_t before = answers.Dialogs().size();
        // Focus is parked on the other field and nothing is selected, so the focus and selection
        // found afterwards can only come from the check.
        text->ChangeValue("typed");
        text->SetSelection(0, 0);
        other->SetFocus();
        rivelto::test::WaitForFocus(other);
        EXPECT_EQ(c.check(text), c.message == nullptr);
        if (!c.message) {
            EXPECT_EQ(answers.Dialogs().size(), before) << "a value that passes shows nothing";
            EXPECT_FALSE(text->HasSelection());
            continue;
        }
        // Must hold before back() is called, which is undefined on an empty list.
        ASSERT_EQ(answers.Dialogs().size(), before + 1);
        EXPECT_EQ(answers.Dialogs().back().title, L"Error");
        EXPECT_EQ(answers.Dialogs().back().message, c.message);
        EXPECT_TRUE(rivelto::test::WaitForFocus(text)) << "the field has the focus";
        // Focus and selection may arrive only after events are handled, so both are waited for
        // before the range is read.
        rivelto::test::WaitForWholeSelection(*text);
        long from = -1, to = -1;
        text->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 5) << "the whole text is selected";
    }
}

// A picture control that shows the bundle it was given.
class ProbeBitmap : public wxStaticBitmap {
public:
    ProbeBitmap(wxWindow* parent, wxPoint position) : wxStaticBitmap(parent, wxID_ANY, wxBitmapBundle(), position) {}
    // The bundle is a protected member of the wxWidgets class, so a derived class is needed to
    // look at it.
    const wxBitmapBundle& Bundle() const { return m_bitmapBundle; }
};

// Writes real PNG files into a scratch image folder, so the helper loads them by name as it would
// the program's pictures.
TEST(ScaledBitmap, APictureIsShownAtAThirdOfItsSizeFromABundleOfThreeSizes)
{
    wxInitAllImageHandlers();  // as start-up does; a second call adds none twice
    rv::test::ScratchDir dir;
    // The base folder is shared by the whole process, so it is put back at the end for the tests
    // that follow.
    const std::wstring savedBase = GetBaseFolder();
    SetBaseFolder(ToWide(dir.Path()));
    ASSERT_TRUE(wxFileName::Mkdir(wxString(GetImageFolder()), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // 300 by 180 divides evenly by two and three; 101 by 60 does not, which shows where the sizes
    // are cut and where they are rounded.
    for (auto [name, width, height] : {std::tuple{"wide.png", 300, 180}, std::tuple{"odd.png", 101, 60}}) {
        wxImage picture(width, height);
        picture.SetRGB(wxRect(0, 0, width, height), 40, 90, 200);
        // The name is appended directly, so the image folder's path has to end with a separator.
        ASSERT_TRUE(picture.SaveFile(wxString(GetImageFolder()) + name, wxBITMAP_TYPE_PNG));
    }
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Pictures");
    // A position away from the origin shows whether resizing the control also moves it.
    auto* target = new ProbeBitmap(frame, wxPoint(7, 9));
    struct Case {
        const char* file;
        wxSize half, third;  // the bundle's smaller bitmaps (integer division)
        wxSize target;             // device-independent pixels, rounded to nearest
    };
    // For a width of 101, a third is 33.67: the bundle's bitmap is cut to 33 while the control is
    // rounded to 34. Half is 50.5, cut to 50.
    const Case cases[] = {
        {"wide.png", {150, 90}, {100, 60}, {100, 60}},
        {"odd.png", {50, 30}, {33, 20}, {34, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetScaledBitmap(c.file, target, 3.0);
        EXPECT_EQ(target->GetSize(), target->FromDIP(c.target));
        EXPECT_EQ(target->GetPosition(), wxPoint(7, 9));
        const wxBitmapBundle& bundle = target->Bundle();
        EXPECT_EQ(bundle.GetDefaultSize(), c.third) << "the smallest is the size at normal scaling";
        // At a scale of 1.5 the wanted width is 150 for the first picture and 49.5 for the second,
        // so the half-size bitmap is the match in both.
        EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(1.5), c.half);
    }
    // A missing picture leaves the target as it was, with no message box.
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
    const wxSize before = target->GetSize();
    SetScaledBitmap("missing.png", target, 3.0);
    EXPECT_EQ(target->GetSize(), before);
    EXPECT_TRUE(answers.Dialogs().empty());
    frame->Destroy();
    SetBaseFolder(savedBase);
}

}  // namespace

}  // namespace field_helpers_test
