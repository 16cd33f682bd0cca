#include "support/contour_pick_driver.h"

#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view/select_contours_dialog.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/toplevel.h>

#include <cmath>

namespace rivelto::test {

void SendCanvasMouse(wxWindow& canvas, int type, int x, int y, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetEventObject(&canvas);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = leftDown;
    canvas.GetEventHandler()->ProcessEvent(event);
}

void ClickWorldPoint(GLView& view, const Pointf& world, double below)
{
    CGLEngine* engine = view.GetEngine();
    const Pointf s = engine->WorldToScreen(world);
    int width = 0;
    int height = 0;
    engine->GetViewportSize(width, height);
    const int x = static_cast<int>(std::lround(s.x));
    const int y = static_cast<int>(std::lround(height - s.y + below));
    SendCanvasMouse(view, wxEVT_LEFT_DOWN, x, y, true);
    SendCanvasMouse(view, wxEVT_LEFT_UP, x, y, false);
}

SelectDialog* ShownSelectDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<SelectDialog*>(window); dialog && dialog->IsShown()) return dialog;
    return nullptr;
}

std::vector<std::wstring> RowsOf(const SelectDialog& dialog)
{
    std::vector<std::wstring> rows;
    const wxCheckListBox* list = dialog.GetList();
    for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetString(i).ToStdWstring());
    return rows;
}

void TickRow(SelectDialog& dialog, int row)
{
    wxCheckListBox* list = dialog.GetList();
    list->Check(static_cast<unsigned>(row), true);
    wxCommandEvent tick(wxEVT_CHECKLISTBOX, list->GetId());
    tick.SetEventObject(list);
    tick.SetInt(row);
    list->GetEventHandler()->ProcessEvent(tick);
}

void PressButtonIn(wxWindow& window, int id)
{
    wxWindow* button = window.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

}  // namespace rivelto::test
