#pragma once
// SelectDialog: the contour picker's small list window (layout
// "SELECT_CONTOURS"): one row per chosen contour, ticked when the contour is
// cut on its other side, with "Flip" and "Delete" for the selected row and
// OK and Cancel that end the pick. Not modal; OK and Cancel only hide it,
// the picker destroys it. GUI thread only.
#include <string>
#include <vector>

#include "view_core/contour_pick_list.h"

#include <wx/dialog.h>

class PolylinePicker;
class wxCheckListBox;
class wxCommandEvent;

class SelectDialog : public wxDialog {
public:
    // Loads the layout over parent and binds the controls to the picker.
    SelectDialog(wxWindow* parent, PolylinePicker* picker);

    // Rebuilds the rows; the selected row stays selected (the last row when
    // it is gone, none when none was), and the window takes the focus.
    void UpdateList(const std::vector<ContourPickList::Row>& rows);

    wxCheckListBox* GetList() const { return m_list; }

private:
    void OnTick(wxCommandEvent& event);
    void OnFlip(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    PolylinePicker* m_picker;
    wxCheckListBox* m_list = nullptr;
};
