#pragma once
// StockToolpathDialog: what the facing and the stock-edge preparation
// dialogs (dialogs/facing_toolpath_dialog.h,
// dialogs/stock_prep_toolpath_dialog.h) share. The window is built in code
// on their common layout (dialogs/stock_toolpath_layout.h); Execute shows
// the block and runs the modal loop; OK reads and checks the controls and
// keeps the dialog open on a failure (an error box, the field's text
// selected and focused); Cancel ends the loop; "Select Tool" asks the
// opener's services for a tool and its cutting values. Each twin moves its
// own parameter block in and out of the controls and checks it.
// GUI thread only.
#include "dialog_logic/toolpath_fields.h"
#include "dialogs/stock_toolpath_layout.h"

#include <wx/dialog.h>

#include <memory>
#include <optional>
#include <string>

class CTool;
class wxCommandEvent;
class wxTextCtrl;

class StockToolpathDialog : public wxDialog {
public:
    // The block into the controls, then the modal loop; true on OK.
    bool Execute();
    // The block into the controls, without change events.
    virtual void TransferToControls() = 0;
    // The controls into the block; with check, a tool is required first
    // (nothing is read without one) and the checks run after the reading.
    // False, after the error box, when a check failed.
    bool TransferFromControls(bool check);

    bool displayMM = true;

protected:
    // A block's failed check: the message, and the field whose text is
    // selected (null for the tool, told in the error box alone).
    struct Problem {
        wxTextCtrl* field = nullptr;
        std::wstring message;
    };

    // Made by name through the class record: an object without a window.
    StockToolpathDialog() = default;
    explicit StockToolpathDialog(ToolChoiceServices tools);
    // Creates the window (named "dialog", command events kept from the
    // parent), builds the controls with distanceLabel (untranslated) as the
    // distance field, binds the buttons, fits the dialog to the controls and
    // centres it over parent (may be null).
    void BuildWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                      const wxSize& size, long style, const char* distanceLabel);

    // The block's tool (null while none is chosen).
    virtual std::shared_ptr<CTool> Tool() const = 0;
    // The controls into the block, unchecked; the stepover percentage as
    // typed.
    virtual double ReadControls() = 0;
    // The block's checks, after ReadControls; nothing when they pass.
    virtual std::optional<Problem> Check(double stepoverPercent) const = 0;
    // A chosen tool and its cutting values into the block.
    virtual void ApplyToolChoice(const std::shared_ptr<CTool>& tool) = 0;

    ToolChoiceServices tools_;
    StockToolpathControls controls_;

private:
    void OnSelectTool(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
};

// The fields the two parameter blocks share (rates, spindle speed, step
// down, maximum depth, the tool's name and the units label), between a
// block (FacingParameters or StockPrepParameters) and the controls.
template <class Block>
void ShowSharedStockFields(const StockToolpathControls& controls, const Block& block, bool displayMM);
template <class Block>
void ReadSharedStockFields(const StockToolpathControls& controls, Block& block, bool displayMM);
