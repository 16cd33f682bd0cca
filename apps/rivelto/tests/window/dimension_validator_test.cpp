// The dimension validator on a real text field of a dialog: the field shows
// its length with the unit, takes back lengths typed with or without a unit
// when the user leaves it, lets only the characters of a length be typed,
// turns yellow while its text is not acceptable, tests a range in the
// range's own units, and reports the first problem of a validating dialog
// in a "Validation conflict" box.
#include "gui/dimension_validator.h"

#include "support/window_test_support.h"

#include "rv/dimension.h"

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <vector>

namespace dimension_validator_test {

namespace {

using rivelto::test::DialogAnswers;

// A dialog with a length field bound to `length` and a second field.
class LengthField : public ::testing::Test {
protected:
    // The dialog owns both text fields as their parent, so destroying it in TearDown takes them
    // along. It stays hidden until a test that needs it on screen calls Show.
    void SetUp() override
    {
        // The flag is static and so shared by all validators in the process, which is why TearDown
        // sets it back.
        wxValidator::SuppressBellOnError(true);
        dialog = new wxDialog(nullptr, wxID_ANY, "Tool");
        field = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(0, 0), wxSize(200, -1));
        other = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(0, 40), wxSize(200, -1));
        // wxWidgets offers an event to a window's validator before the handlers bound to the
        // window. This handler therefore records just the keys that the validator skipped, and its
        // own Skip passes them on to the control.
        field->Bind(wxEVT_CHAR, [this](wxKeyEvent& key) {
            typed.push_back(key.GetKeyCode());
            key.Skip();
        });
    }
    void TearDown() override
    {
        dialog->Destroy();
        rivelto::test::PumpPending();  // gone while the length it is bound to lives
        wxValidator::SuppressBellOnError(false);
    }

    // Since the field holds a clone, the object passed in may be a temporary. Later checks must
    // ask Validator() and not the argument.
    void Attach(const CDimensionValidator& validator)
    {
        field->SetValidator(validator);  // the field keeps a clone
        dialog->TransferDataToWindow();
    }
    // Needs an earlier Attach: without a validator of this type the unchecked cast is invalid. The
    // reference dies with the next SetValidator, which replaces the clone.
    CDimensionValidator& Validator() { return *static_cast<CDimensionValidator*>(field->GetValidator()); }
    // The user types text and leaves the field.
    void TypeAndLeave(const wxString& text)
    {
        // ChangeValue sends no text event, so the validator first meets the new text when the
        // focus event below arrives. ProcessEvent runs the handlers before it returns, and no real
        // keyboard focus is needed.
        field->ChangeValue(text);
        wxFocusEvent leave(wxEVT_KILL_FOCUS, field->GetId());
        leave.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(leave);
    }
    void Key(int code)
    {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        // Both code members are set, so a handler sees the same key whichever one it reads.
        key.m_uniChar = code;
        key.SetId(field->GetId());
        key.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(key);
    }
    bool Yellow() const { return field->GetBackgroundColour() == wxColour(255, 255, 140); }

    wxDialog* dialog = nullptr;
    wxTextCtrl* field = nullptr;
    wxTextCtrl* other = nullptr;
    // The validators hold this object's address. A test may assign a new value, and the next
    // transfer shows it without a new Attach.
    Dimension length;
    std::vector<int> typed;  // the keys that reached the field
};

TEST_F(LengthField, ShowsTheLengthInItsOwnUnitsAndTakesBackWhatWasTyped)
{
    length = Dimension::Inch(0.5);
    Attach(CDimensionValidator(&length));
    // Inches are shown with four decimals and millimetres with three, as in 0.5000 in and 12.000
    // mm.
    EXPECT_EQ(field->GetValue(), "0.5000 in");

    int updates = 0;
    dialog->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent&) { ++updates; }, field->GetId());
    dialog->Show();
    TypeAndLeave("12 mm");
    EXPECT_TRUE(length.IsMM()) << "the length takes the typed units";
    EXPECT_EQ(length.GetValue(), 12.0);
    EXPECT_EQ(field->GetValue(), "12.000 mm");
    EXPECT_GE(updates, 1) << "the dialog's update handlers run at once";

    TypeAndLeave("3");
    EXPECT_TRUE(length.IsMM()) << "a bare number keeps the length's units";
    EXPECT_EQ(field->GetValue(), "3.000 mm");
    // Covers four things at once: outer spaces, a comma as decimal mark, the long unit name, and a
    // change from millimetres back to inches. The field then rewrites the text in its own form.
    TypeAndLeave(" 1,25 inch ");
    EXPECT_EQ(field->GetValue(), "1.2500 in");

    length = Dimension::MM(12.7);
    dialog->TransferDataToWindow();
    EXPECT_EQ(field->GetValue(), "12.700 mm");
    // Rounded to three decimals, -0.0001 would print as -0.000 if the sign were kept.
    length = Dimension::MM(-0.0001);
    dialog->TransferDataToWindow();
    EXPECT_EQ(field->GetValue(), "0.000 mm") << "no minus sign before a zero";
}

TEST_F(LengthField, AnUnacceptableTextTurnsTheFieldYellowUntilItIsCorrected)
{
    length = Dimension::MM(5);
    Attach(CDimensionValidator(&length));
    const wxColour before = field->GetBackgroundColour();
    TypeAndLeave("abc");
    EXPECT_TRUE(Yellow());
    EXPECT_EQ(field->GetValue(), "abc") << "the text is kept for the user to correct";
    EXPECT_EQ(length.GetValue(), 5.0) << "the length is unchanged";
    EXPECT_EQ(Validator().GetErrorMessage(), "'abc' is not a dimension");
    TypeAndLeave("");
    EXPECT_TRUE(Yellow());

    // A copy made while yellow (as SetValidator makes) restores the colour
    // from before the first failure.
    const CDimensionValidator copy(Validator());
    // SetValidator deletes the field's present validator before cloning its argument. Passing
    // Validator() directly would clone a destroyed object, hence the separate copy.
    field->SetValidator(copy);
    TypeAndLeave("7");
    EXPECT_FALSE(Yellow());
    EXPECT_EQ(field->GetBackgroundColour(), before);
    EXPECT_EQ(length.GetValue(), 7.0);
    EXPECT_TRUE(Validator().GetErrorMessage().empty());

    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
    // The text is changed without leaving the field, so Validate itself has to find the problem.
    // The callback above answers the resulting box with OK, so the test doesn't wait for a user.
    field->ChangeValue("abc");
    EXPECT_FALSE(dialog->Validate());
    ASSERT_EQ(answers.Dialogs().size(), 1u);
    EXPECT_EQ(answers.Dialogs()[0].title, L"Validation conflict");
    EXPECT_EQ(answers.Dialogs()[0].message, L"'abc' is not a dimension");
    rivelto::test::WaitForWholeSelection(*field);
    long from = -1, to = -1;
    field->GetSelection(&from, &to);
    EXPECT_EQ(to - from, 3) << "the whole text is selected";

    // The field still holds the refused text abc, so only its disabled state can make validation
    // pass.
    field->Disable();
    EXPECT_TRUE(dialog->Validate()) << "a disabled field always validates";
    field->Enable();
}

TEST_F(LengthField, TheRangeIsTestedAfterConvertingTheTypedLengthToItsUnits)
{
    length = Dimension::MM(1.5);
    Attach(CDimensionValidator(1.0, 2.0, &length));
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
    struct Case {
        const char* text;
        bool accepted;
        const wchar_t* message;  // when refused
    };
    // Both limits belong to the range. The inch rows prove the conversion: 1.5 lies between 1 and
    // 2 as a bare number but is 38.1 mm and refused, while 0.06 lies below 1 but is 1.524 mm and
    // accepted.
    const Case cases[] = {
        {"1", true, nullptr},
        {"2", true, nullptr},
        {"2.5", false, L"'2.5' should be between 1.0000 and 2.0000"},
        {"1.5 in", false, L"'1.5 in' should be between 1.0000 and 2.0000"},  // 38.1 mm
        {"0.06 in", true, nullptr},                                          // 1.524 mm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Accepted rows write to the length, so each row starts afresh. Otherwise the row 2 would
        // leave 2 mm behind, and the check for an unchanged 1.5 in the next row would fail.
        length = Dimension::MM(1.5);
        dialog->TransferDataToWindow();
        field->ChangeValue(c.text);
        // The recorder serves all rows, so each row compares against the count before its own
        // Validate.
        const std::size_t shown = answers.Dialogs().size();
        EXPECT_EQ(dialog->Validate(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(answers.Dialogs().size(), shown);
            EXPECT_TRUE(dialog->TransferDataFromWindow());
            EXPECT_FALSE(Yellow());
            continue;
        }
        // An assertion that ends the test, because back() on an empty list would be undefined.
        ASSERT_EQ(answers.Dialogs().size(), shown + 1);
        EXPECT_EQ(answers.Dialogs().back().message, c.message);
        EXPECT_TRUE(Yellow());
        TypeAndLeave(c.text);
        EXPECT_EQ(length.GetMM(), 1.5) << "leaving the field keeps a refused length out";
    }
}

TEST_F(LengthField, PoliciesNameTheFieldOrQuoteTheText)
{
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
    struct Case {
        bool positive;  // else zero or greater
        const char* name;
        const char* text;
        const wchar_t* message;  // nullptr: passes
    };
    // Zero separates the two policies: the first refuses it, the second accepts it. With an empty
    // name the message quotes the typed text instead, and text that is no number gets the policy's
    // message too.
    const Case cases[] = {
        {true, "Height", "0", L"Height value must be greater than zero."},
        {true, "Height", "0.001", nullptr},
        {true, "", "0", L"\"0\" value must be greater than zero."},
        {true, "Height", "abc", L"Height value must be greater than zero."},
        {false, "Depth", "0", nullptr},
        {false, "Depth", "-1", L"Depth value must be zero or greater."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        length = Dimension::MM(10);
        Attach(c.positive ? MakePositiveDimValidator(&length, c.name) : MakePositiveOrZeroDimValidator(&length, c.name));
        // Must follow Attach, whose transfer overwrites the field with the length of 10 mm.
        field->ChangeValue(c.text);
        const std::size_t shown = answers.Dialogs().size();
        EXPECT_EQ(dialog->Validate(), c.message == nullptr);
        if (!c.message) {
            EXPECT_EQ(answers.Dialogs().size(), shown);
            continue;
        }
        ASSERT_EQ(answers.Dialogs().size(), shown + 1);
        EXPECT_EQ(answers.Dialogs().back().title, L"Validation conflict");
        EXPECT_EQ(answers.Dialogs().back().message, c.message);
    }
}

TEST_F(LengthField, OnlyTheCharactersOfALengthCanBeTyped)
{
    length = Dimension::MM(1);
    Attach(CDimensionValidator(&length));
    // Code 200 is refused although WXK_LEFT and WXK_HOME, which have higher codes, are accepted
    // below, so a high code alone doesn't let a key through.
    const std::vector<int> refused = {'a', '+', 'e', 'x', '/', 200};
    const std::vector<int> accepted = {'1', '0', 'i', 'I', 'n', 'N', 'm', 'M', ',', '.', '-', ' ',
                                       WXK_BACK, WXK_TAB, WXK_RETURN, WXK_DELETE, WXK_LEFT, WXK_HOME};
    for (int key : refused) Key(key);
    EXPECT_TRUE(typed.empty()) << "refused keys never reach the field";
    for (int key : accepted) Key(key);
    // Comparing whole lists checks that each key arrived once and in order. It relies on the list
    // still being empty after the refused keys.
    EXPECT_EQ(typed, accepted);
}

TEST_F(LengthField, AFirstClickSelectsTheWholeTextAndASecondPlacesTheCaret)
{
    length = Dimension::MM(25);
    Attach(CDimensionValidator(&length));
    dialog->Show();
    // Puts the focus elsewhere first, so that the first click finds the field unfocused.
    other->SetFocus();
    if (!rivelto::test::WaitForFocus(other)) GTEST_SKIP() << "the display gives no keyboard focus";

    int clicksReached = 0;
    // Runs after the validator, so it counts only clicks that the validator lets through.
    field->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& click) {
        ++clicksReached;
        click.Skip();
    });
    auto click = [&] {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetId(field->GetId());
        down.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(down);
        // Lets focus changes queued by the click be handled before the caller checks them.
        rivelto::test::PumpPending();
    };
    click();
    EXPECT_TRUE(rivelto::test::WaitForFocus(field));
    EXPECT_EQ(clicksReached, 0) << "the first click only takes the focus";
    // The display may report the focus before the field has handled it.
    rivelto::test::WaitForWholeSelection(*field);
    long from = -1, to = -1;
    field->GetSelection(&from, &to);
    // The selection should span all nine characters of 25.000 mm.
    EXPECT_EQ(to - from, static_cast<long>(field->GetValue().size()));
    click();
    EXPECT_EQ(clicksReached, 1) << "a click into the focused field goes on";
}

}  // namespace

}  // namespace dimension_validator_test
