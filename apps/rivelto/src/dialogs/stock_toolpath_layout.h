#pragma once
// The layout the facing and the stock-edge preparation dialogs share, built
// in code: the tool label "ToolLabel" ("No Tool Selected") and the button
// "Select Tool"; the groups "Speeds and Feeds" (Feedrate, Plunge Rate,
// RPM), "Cutting Parameters" (Stepover %, Step Down) and "Options" (the
// dialog's distance field, Max Depth); the units label "UnitsLabel"; and
// the buttons wxID_OK "&OK" and wxID_CANCEL "&Cancel". Each text field is
// named after its label. GUI thread only.
class wxButton;
class wxDialog;
class wxStaticText;
class wxTextCtrl;

// The controls, owned by the dialog's window tree.
struct StockToolpathControls {
    wxStaticText* toolLabel = nullptr;
    wxButton* selectTool = nullptr;
    wxTextCtrl* feedrate = nullptr;
    wxTextCtrl* plungeRate = nullptr;
    wxTextCtrl* rpm = nullptr;
    wxTextCtrl* stepover = nullptr;
    wxTextCtrl* stepDown = nullptr;
    wxStaticText* distanceLabel = nullptr;
    wxTextCtrl* distance = nullptr;
    wxTextCtrl* maxDepth = nullptr;
    wxStaticText* unitsLabel = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
};

// Builds the controls into dialog (which gets the top sizer); distanceLabel
// is the untranslated label, and name, of the first field of "Options".
// The fields start empty; nothing is bound.
StockToolpathControls BuildStockToolpathControls(wxDialog* dialog, const char* distanceLabel);
