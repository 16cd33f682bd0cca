#include "support/quick_flip_window.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"

#include "app/preferences.h"
#include "dialogs/orient_dialog.h"
#include "window/main_frame.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <chrono>
#include <utility>
#include <vector>

namespace rivelto::test {

int AnswerNextFile(wxFileDialog& files, std::deque<std::string>& paths, const wxString& kind)
{
    EXPECT_FALSE(paths.empty());
    if (paths.empty()) return wxID_CANCEL;
    const std::string path = paths.front();
    paths.pop_front();
    return AnswerFileDialog(files, path, kind);
}

void TypeFlipBlock(wxDialog& stock, const char* width, const char* height, const char* thickness)
{
    const std::pair<const char*, const char*> fields[] = {
        {"ID_STOCK_WIDTH", width}, {"ID_STOCK_HEIGHT", height}, {"ID_STOCK_THICKNESS", thickness}};
    for (const auto& [name, text] : fields)
        if (text) TypeInto(*FindField(stock, name), text);
}

int TurnAboutZ(wxDialog& rotate, const char* degrees)
{
    return DriveModal(rotate, [&rotate, degrees] {
        std::vector<wxTextCtrl*> fields;
        for (wxWindow* group : rotate.GetChildren())
            for (wxWindow* child : group->GetChildren())
                if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
        ASSERT_EQ(fields.size(), 3u);
        TypeInto(*fields[2], degrees);
        Click(rotate, wxID_OK);
    });
}

void FlipToolChoice::PressToolButtons(wxDialog& setup)
{
    Click(setup, "ID_FACE_TOOL");
    added_ = true;
    Click(setup, "ID_EDGE_TOOL");
}

bool FlipToolChoice::AnswerPicker(wxDialog& dialog)
{
    if (added_ && PickRowInPicker(dialog, 0)) return true;
    return AddToolInPicker(dialog, FlatTool10mm());
}

void QuickFlipWindow::SetUp()
{
    folder = std::filesystem::current_path();
    start.UseOrientCommand();
    frame = &start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
    PumpPending();
    SetDisplayMM(start.app->GetPreferences(), true);
    orientOk.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (auto* dialog = FindShownWindow<OrientDialog>()) {
            ++orientations;
            Click(*dialog, "idOk");
        }
    });
    orientOk.Start(50);
}

void QuickFlipWindow::TearDown()
{
    orientOk.Stop();
    std::filesystem::current_path(folder);
}

bool QuickFlipWindow::Run(const char* command)
{
    return RunUntilSettled(*start.app, command);
}

bool QuickFlipWindow::UndoEnabled() const
{
    const wxMenuItem* item = frame->GetMenuBar() ? frame->GetMenuBar()->FindItem(wxID_UNDO) : nullptr;
    return item && item->IsEnabled();
}

void QuickFlipWindow::EditUndo()
{
    wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
    ASSERT_TRUE(frame->GetEventHandler()->ProcessEvent(undo));
    ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(10)));
    PumpPending();
}

}  // namespace rivelto::test
