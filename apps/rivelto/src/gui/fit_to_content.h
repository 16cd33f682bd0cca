#pragma once
// A dialog sized by what it holds now. Layouts are fitted when they are
// built; pictures set, labels rewritten (a tool's name, a length with its
// unit) and controls shown afterwards change what the dialog needs. GUI
// thread only.
#include <vector>

class wxListCtrl;
class wxTextCtrl;
class wxWindow;

// Makes what the dialog's sizer needs now the dialog's minimum size, and
// grows the dialog to it where it is smaller (it never shrinks one the user
// made larger). The minimum also keeps a window manager that frames the
// dialog from taking the frame out of the client area. changedLabels: the
// controls whose text changed since the last fit; each asks for its new
// text's room, a size given at its creation kept as its least. The fields'
// and the title's room (below) are kept too.
void FitToContent(wxWindow* dialog, const std::vector<wxWindow*>& changedLabels = {});

// Raises the minimum width of every single-line field of the window (its
// children, down through panels and groups) to the room of the longest
// number a field shows, "-1000.0000 mm" (a metre in millimetres, or an
// inch value's four decimals, with its unit), and of every choice to its
// widest item, in the control's own font: at every display scale and text
// size each shows its whole value, its line of text whole in height too. A
// width given at creation that is larger stays. The caller fits the window
// afterwards.
void FitFieldsToValues(wxWindow& window);

// Raises the field's minimum width to the room of the text it holds now
// (a name), and its height to its line of text, a size given at its
// creation kept as its least; the caller fits the dialog afterwards.
void FitFieldToText(wxTextCtrl& field);

// Raises the field's minimum width to the room of the longest rate a field
// shows: the longest number of FitFieldsToValues per minute
// ("-10000.0000 mm/min"), and its height to its line of text; the caller
// fits the dialog afterwards.
void FitFieldToRates(wxTextCtrl& field);

// Widens each column of a report list that is narrower than its heading or
// one of its rows to their room (wider columns stay), and raises the
// list's minimum width to show every column; the caller fits the dialog
// afterwards. Called again after the rows change.
void FitColumnsToContent(wxListCtrl& list);

// The rows a dialog's list shows at least, at every text size: the
// program's eight default tools in view, a set-up's toolpaths, a drawing's
// outlines.
constexpr int kListRowsShown = 8;

// Raises the report list's minimum height to show rows rows below its
// heading, in the list's own font (rows grow with the text size); the
// caller fits the dialog afterwards. A list without a row yet is left as it
// is.
void FitListToRows(wxListCtrl& list, int rows = kListRowsShown);

// The same for every list box (the toolkit's own list, plain or with
// ticks) of the window, its children down through panels and groups,
// empty or not; the caller fits the window afterwards.
void FitListBoxesToRows(wxWindow& window, int rows = kListRowsShown);

// Raises the dialog's minimum client width (and its width where smaller)
// to the room of its title in the window's font made bold, beside the
// window manager's icon and buttons: a manager shortens a title that does
// not fit its frame.
void KeepTitleWhole(wxWindow& dialog);
