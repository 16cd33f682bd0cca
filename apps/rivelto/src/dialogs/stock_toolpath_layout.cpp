/*
 * Builds the window contents for the toolpath dialogs as nested sizers: a column with the tool,
 * three groups of fields and the units label, and a row of buttons under it. Creation order
 * matters, since it sets the order in which Tab visits the controls. The pointers are returned for
 * the caller to bind and fill; the dialog owns the windows and, through its top sizer, the nested
 * sizers.
 */
#include "dialogs/stock_toolpath_layout.h"

#include "gui/translation.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A group box holding a two-column grid of labels and fields; the grid is
// returned for the rows.
wxFlexGridSizer* AddGroup(wxWindow* parent, wxSizer* column, const char* title)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, Translated(title));
    // Only the column count is fixed, at 2; rows are added as AddField puts in a label and a field
    // each time.
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    // Column 1, counted from 0, holds the fields and takes the spare width.
    grid->AddGrowableCol(1);
    group->Add(grid, 0, wxEXPAND);
    column->Add(group, 0, wxEXPAND | wxALL, 5);
    return grid;
}

// A row of a group: the label and a text field named after it.
wxTextCtrl* AddField(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int width = -1,
                     wxStaticText** labelOut = nullptr)
{
    auto* text = new wxStaticText(parent, wxID_STATIC, Translated(label));
    grid->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The window name is the untranslated label, so a search by name works in any language. A
    // width of -1 leaves the default width.
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1), 0,
                                 wxDefaultValidator, label);
    grid->Add(field, 0, wxEXPAND | wxALL, 5);
    if (labelOut) *labelOut = text;
    return field;
}

}  // namespace

StockToolpathControls BuildStockToolpathControls(wxDialog* dialog, const char* distanceLabel)
{
    StockToolpathControls c;
    auto* outer = new wxBoxSizer(wxVERTICAL);
    dialog->SetSizer(outer);
    auto* column = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // wxST_NO_AUTORESIZE keeps the label at the width the sizer gives it, so that a tool name is
    // centred across the column.
    c.toolLabel = new wxStaticText(dialog, wxID_STATIC, Translated("No Tool Selected"), wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "ToolLabel");
    column->Add(c.toolLabel, 0, wxEXPAND | wxALL, 5);
    c.selectTool = new wxButton(dialog, wxID_ANY, Translated("Select Tool"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "Select Tool");
    column->Add(c.selectTool, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxFlexGridSizer* speeds = AddGroup(dialog, column, "Speeds and Feeds");
    // Only the first field of a group asks for 80; wxEXPAND stretches each field to the column's
    // width.
    c.feedrate = AddField(dialog, speeds, "Feedrate", 80);
    c.plungeRate = AddField(dialog, speeds, "Plunge Rate");
    c.rpm = AddField(dialog, speeds, "RPM");

    wxFlexGridSizer* cutting = AddGroup(dialog, column, "Cutting Parameters");
    c.stepover = AddField(dialog, cutting, "Stepover %", 80);
    c.stepDown = AddField(dialog, cutting, "Step Down");

    wxFlexGridSizer* options = AddGroup(dialog, column, "Options");
    // The label is handed back too, because its text differs from one dialog to the other.
    c.distance = AddField(dialog, options, distanceLabel, 80, &c.distanceLabel);
    c.maxDepth = AddField(dialog, options, "Max Depth");

    // A placeholder that ShowSharedStockFields replaces through SetUnitsLabel when the block is
    // shown.
    c.unitsLabel = new wxStaticText(dialog, wxID_STATIC, Translated("Static text"), wxDefaultPosition,
                                    wxDefaultSize, 0, "UnitsLabel");
    column->Add(c.unitsLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The standard ids let wxDialog recognise these as its OK and Cancel buttons, for Enter and
    // Escape among others.
    c.ok = new wxButton(dialog, wxID_OK, Translated("&OK"));
    buttons->Add(c.ok, 0, wxALL, 5);
    c.cancel = new wxButton(dialog, wxID_CANCEL, Translated("&Cancel"));
    buttons->Add(c.cancel, 0, wxALL, 5);
    return c;
}
