// rvGUI::MarkUntilChar marks text fields pale yellow until a key event in
// each: the first field's former background (or the colour given) comes
// back, whatever the key; the fields still get their events; a window that
// is not a text field is refused; the modifier leaves its fields when it
// goes.
#include "gui/text_modifiers.h"

#include "support/dialog_driver.h"

#include "rv/exception.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <memory>

namespace text_modifiers_test {

namespace {

using namespace rivelto::test;

// Two text fields with different backgrounds in a frame that is not shown, so the colour that
// comes back tells which field it was taken from.
class MarkUntilCharTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "fields");
        first = new wxTextCtrl(frame, wxID_ANY, "a");
        second = new wxTextCtrl(frame, wxID_ANY, "b", wxPoint(0, 40));
        first->SetBackgroundColour(wxColour(10, 20, 30));
        second->SetBackgroundColour(wxColour(200, 100, 50));
    }
    // Destroying the frame takes both fields with it. A modifier local to a test body is gone by
    // then, so it can still reach its fields when it leaves them.
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = nullptr;
    wxTextCtrl* first = nullptr;
    wxTextCtrl* second = nullptr;
};

// Each case marks both fields and presses the key in the second one. Without a given colour,
// second must turn to (10, 20, 30), the background of the first field added, and not to its own
// (200, 100, 50); with one, it must turn to (1, 2, 3).
TEST_F(MarkUntilCharTest, AKeyUnmarksOnlyItsFieldWithTheRestoreColour)
{
    const wxColour given(1, 2, 3);
    struct Case {
        const char* why;
        bool withColour;
        int key;
        wxColour restored;
    };
    const Case cases[] = {
        {"a letter, the first field's colour", false, 'X', wxColour(10, 20, 30)},
        {"an arrow key counts too", false, WXK_LEFT, wxColour(10, 20, 30)},
        {"Shift counts too", false, WXK_SHIFT, wxColour(10, 20, 30)},
        {"an explicit colour wins", true, 'X', given},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The round before left second in the restore colour, so both fields get their own
        // backgrounds again before they are marked.
        first->SetBackgroundColour(wxColour(10, 20, 30));
        second->SetBackgroundColour(wxColour(200, 100, 50));
        {
            // The pointer allows either constructor to be chosen, and the inner block ends the
            // modifier's life before the handler checks below.
            std::unique_ptr<rvGUI::MarkUntilChar> marks =
                c.withColour ? std::make_unique<rvGUI::MarkUntilChar>(given) : std::make_unique<rvGUI::MarkUntilChar>();
            marks->AddWindow(first);
            marks->AddWindow(second);
            EXPECT_EQ(first->GetBackgroundColour(), rvGUI::MarkColour());
            EXPECT_EQ(second->GetBackgroundColour(), rvGUI::MarkColour());
            EXPECT_EQ(rvGUI::MarkColour(), wxColour(255, 255, 140));

            PressKey(*second, c.key);
            EXPECT_EQ(second->GetBackgroundColour(), c.restored);
            EXPECT_EQ(first->GetBackgroundColour(), rvGUI::MarkColour()) << "the other field stays marked";
            PressKey(*second, 'Y');
            EXPECT_EQ(second->GetBackgroundColour(), c.restored) << "later keys change nothing";
        }
        // GetEventHandler returns the top of the window's handler chain, which is the window
        // itself only when no pushed handler is left on it.
        EXPECT_EQ(first->GetEventHandler(), first) << "the modifier left the field";
        EXPECT_EQ(second->GetEventHandler(), second);
    }
}

TEST_F(MarkUntilCharTest, TheFieldStillGetsEveryEvent)
{
    rvGUI::MarkUntilChar marks;
    marks.AddWindow(first);
    int keys = 0;
    // Bound to the field itself, this handler counts a key only if the modifier lets the event
    // through. The first key arrives while the field is marked, the second after it was unmarked,
    // and both must count. Skip passes the key on to the control's own handling.
    first->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        ++keys;
        event.Skip();
    });
    PressKey(*first, 'Q');
    PressKey(*first, WXK_RIGHT);
    EXPECT_EQ(keys, 2);

    int texts = 0;
    // SetValue sends one wxEVT_TEXT, which shows that events other than keys get through as well.
    first->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++texts; });
    first->SetValue("typed");
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(first->GetValue(), "typed");
}

// The refusal must come before any change: the button keeps its colour and its handler chain. The
// same modifier is then used again to show that the failed call left nothing behind in it.
TEST_F(MarkUntilCharTest, AWindowThatIsNotATextFieldIsRefusedAndNothingChanges)
{
    auto* button = new wxButton(frame, wxID_ANY, "b", wxPoint(0, 80));
    const wxColour before = button->GetBackgroundColour();
    rvGUI::MarkUntilChar marks;
    try {
        marks.AddWindow(button);
        ADD_FAILURE() << "accepted";
    } catch (const rv::Exception& e) {
        EXPECT_EQ(e.Message(), "MarkUntilChar::AddWindow() couldn't cast to wxTextCtrl");
    }
    EXPECT_EQ(button->GetBackgroundColour(), before);
    EXPECT_EQ(button->GetEventHandler(), button);
    // The refused window did not decide the restore colour.
    marks.AddWindow(second);
    // second is now the first field accepted, so its own (200, 100, 50) comes back. Had the button
    // counted as first, its background would appear here instead.
    PressKey(*second, 'X');
    EXPECT_EQ(second->GetBackgroundColour(), wxColour(200, 100, 50));
}

}  // namespace

}  // namespace text_modifiers_test
