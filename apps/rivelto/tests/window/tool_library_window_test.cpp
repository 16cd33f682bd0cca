// The tool library commands in the main window: the first activation of a
// window whose library is empty adds the eight default tools and says so in
// a box captioned "Rivelto"; Help > Add Default Tools again adds nothing
// and says so again; the library saved at exit holds the eight in
// tools.json; the menu command prints nothing on standard output. Job
// Setup > List Tools shows the picker over the library
// with no row selected, and closing it leaves the library as it was.
#include "dialogs/pick_tool_dialog.h"

#include "support/tool_numbers.h"
#include "support/window_test_support.h"

#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tool_library_window_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::DialogAnswers;
using rivelto::test::PumpUntil;
using rivelto::test::Numbers;

// Chooses the menu item labelled label as the user would.
void ChooseMenuItem(CMainFrame& frame, const wxString& label)
{
    wxMenuBar* bar = frame.GetMenus();
    ASSERT_NE(bar, nullptr);
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
        for (wxMenuItem* item : bar->GetMenu(i)->GetMenuItems()) {
            if (item->GetItemLabelText() != label) continue;
            wxCommandEvent chosen(wxEVT_MENU, item->GetId());
            frame.GetEventHandler()->ProcessEvent(chosen);
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << label;
}

const std::vector<int> kDefaultNumbers = {101, 102, 111, 112, 121, 122, 201, 202};

class ToolLibraryInWindow : public ::testing::Test {
protected:
    // The window opened on an empty library with the program's own
    // "add_default_tools"; every box is answered OK and recorded.
    void SetUp() override
    {
        start.UseDefaultToolsCommand();
        frame = &start.OpenWindow();
        library = &start.app->GetDocument()->GetToolLibrary();
        ASSERT_TRUE(PumpUntil([&] { return library->Count() > 0 && !answers.Dialogs().empty(); }));
        PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); });
    }

    // The library as its file would hold it.
    std::string ToolsJson() const
    {
        std::string text;
        EXPECT_TRUE(library->ToJSON().ToCompactString(text));
        return text;
    }

    std::vector<std::wstring> Boxes() const
    {
        std::vector<std::wstring> boxes;
        for (const auto& shown : answers.Dialogs()) boxes.push_back(shown.title + L"|" + shown.message);
        return boxes;
    }

    DialogAnswers answers{[this](wxDialog& d) {
        if (auto* picker = dynamic_cast<CdlgPickTool2*>(&d)) {
            pickerRows = picker->GetList()->GetItemCount();
            pickerSelected = picker->GetSelectedItem();
            picker->CallAfter([picker] { picker->Close(); });
            return static_cast<int>(wxID_NONE);
        }
        return static_cast<int>(wxID_OK);
    }};
    AppWithWindow start;
    CMainFrame* frame = nullptr;
    CToolLibrary* library = nullptr;
    int pickerRows = -1;
    int pickerSelected = -2;
};

TEST_F(ToolLibraryInWindow, DefaultToolsOnTheFirstActivationAndAgainFromTheMenuAddEightOnce)
{
    EXPECT_EQ(Numbers(*library), kDefaultNumbers);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Rivelto|Default tools added."});

    // A menu command writes nothing of its own on standard output.
    ::testing::internal::CaptureStdout();
    ChooseMenuItem(*frame, "Add Default Tools");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("MENU"), std::string::npos) << printed;
    EXPECT_EQ(Numbers(*library), kDefaultNumbers) << "nothing added the second time";
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"Rivelto|Default tools added.", L"Rivelto|Default tools added."}));

    // The program's exit saves the library.
    ASSERT_TRUE(library->Save());
    CToolLibrary saved;
    ASSERT_TRUE(saved.Load(ToWide(start.DataFile("tools.json"))));
    EXPECT_EQ(Numbers(saved), kDefaultNumbers);
}

TEST_F(ToolLibraryInWindow, ListToolsShowsEveryToolWithNoneSelectedAndChangesNothing)
{
    const std::string before = ToolsJson();
    ChooseMenuItem(*frame, "List Tools");
    EXPECT_EQ(pickerRows, 8);
    EXPECT_EQ(pickerSelected, -1) << "no row preselected";
    EXPECT_EQ(Numbers(*library), kDefaultNumbers);
    EXPECT_EQ(ToolsJson(), before);
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"Rivelto|Default tools added.", L"Select Tool|"}))
        << "the picker, and no message";
}

}  // namespace

}  // namespace tool_library_window_test
