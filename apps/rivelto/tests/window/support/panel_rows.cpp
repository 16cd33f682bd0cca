/*
 * Copies the toolpath list's first column out of the side panel, top row first.
 */
#include "support/panel_rows.h"

#include "window/left_pane.h"
#include "window/main_frame.h"

#include <wx/listctrl.h>

#include <gtest/gtest.h>

namespace rivelto::test {

std::vector<std::wstring> PanelToolpathRows(CMainFrame& frame)
{
    std::vector<std::wstring> rows;
    auto* list = dynamic_cast<wxListCtrl*>(frame.GetLeftPane()->FindWindow(LeftPane::kToolpathListId));
    EXPECT_NE(list, nullptr);
    // EXPECT_NE records the failure but does not return, so null must leave here, with no rows.
    if (!list) return rows;
    for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i).ToStdWstring());
    return rows;
}

}  // namespace rivelto::test
