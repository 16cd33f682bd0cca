/*
 * Runs a modal dialog whose three text fields stay consistent with each other while the user
 * types. RunModal puts the starting texts into string members, validators bound to those strings
 * carry them into the fields, and after OK the typed texts come back the same way to be parsed. A
 * text event on either limit recomputes the size, and one on the size recomputes both limits, with
 * the arithmetic left to the dialog_logic helpers. Filling and handlers share the flag updating_,
 * so a change made by code does not set off the links. The window must have been created before
 * RunModal, which uses the controls unchecked.
 */
#include "dialogs/scale_height_dialog.h"

#include "dialog_logic/height_scale_fields.h"
#include "gui/dialog_window.h"
#include "gui/translation.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <string>

namespace {

// Reads what the field shows now. The bound strings are no substitute in the text handlers, since
// the validators refresh them only when OK is pressed.
std::string FieldUtf8(const wxTextCtrl& field)
{
    return field.GetValue().utf8_string();
}

// Holds a flag set while it lives.
class Holding {
public:
    explicit Holding(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag instead of restoring its earlier value, so two holders on one flag must not
    // nest: the inner one would release it too early. The handlers therefore test the flag before
    // they make one.
    ~Holding() { flag_ = false; }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

private:
    bool& flag_;
};

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(dlgScaleHeight, wxDialog);

wxBEGIN_EVENT_TABLE(dlgScaleHeight, wxDialog)
    EVT_TEXT(dlgScaleHeight::kAfterMaxZId, dlgScaleHeight::OnMaxZText)
    EVT_TEXT(dlgScaleHeight::kAfterSizeId, dlgScaleHeight::OnSizeText)
    EVT_TEXT(dlgScaleHeight::kAfterMinZId, dlgScaleHeight::OnMinZText)
    EVT_BUTTON(wxID_OK, dlgScaleHeight::OnOK)
wxEND_EVENT_TABLE()

dlgScaleHeight::dlgScaleHeight() = default;

dlgScaleHeight::dlgScaleHeight(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style)
{
    // The size is scaled here for the parent's display; Create hands its size on unscaled.
    Create(parent, id, caption, pos, wxWindow::FromDIP(size, parent), style);
}

dlgScaleHeight::~dlgScaleHeight()
{
    // The fields' validators refer to the texts: the fields go first.
    DestroyChildren();
}

bool dlgScaleHeight::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                            const wxSize& size, long style)
{
    beforeMaxZ_ = beforeSize_ = beforeMinZ_ = nullptr;
    afterMaxZ_ = afterSize_ = afterMinZ_ = nullptr;
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void dlgScaleHeight::CreateControls()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    auto* grid = new wxFlexGridSizer(4, 3, 0, 0);
    column->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));

    const int border = FromDIP(5);
    const auto text = [&](const wxString& label, const char* name = "staticText") {
        auto* item = new wxStaticText(this, wxID_STATIC, label, wxDefaultPosition, wxDefaultSize, 0, name);
        grid->Add(item, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, border);
        return item;
    };
    const auto field = [&](int id, wxString* value) {
        auto* item = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(60), -1), 0,
                                    wxGenericValidator(value));
        grid->Add(item, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, border);
        return item;
    };

    // Takes the empty corner cell. The grid fills row by row, so the Add calls below must keep
    // their order: four rows of three cells.
    grid->Add(FromDIP(5), FromDIP(5), 0, wxALL, border);
    text(Translated("Before"));
    text(Translated("After"));

    text(Translated("Max Z"));
    beforeMaxZ_ = text(Translated("Static text"), "idBeforeMaxZ");
    afterMaxZ_ = field(kAfterMaxZId, &afterMaxText_);

    text(Translated("Size"));
    beforeSize_ = text(Translated("Static text"), "idBeforeSize");
    afterSize_ = field(kAfterSizeId, &afterSizeText_);

    text(Translated("Min Z"));
    beforeMinZ_ = text(Translated("Static text"), "idBeforeMinZ");
    afterMinZ_ = field(kAfterMinZId, &afterMinText_);

    AddOkCancelRow(*this, *column, border);
}

int dlgScaleHeight::RunModal(Dimension minZ, Dimension maxZ, double& newMin, double& newMax)
{
    {
        const Holding hold(updating_);
        const HeightScaleBefore before = HeightScaleBeforeTexts(minZ, maxZ);
        beforeMinZ_->SetLabel(before.minZ);
        beforeMaxZ_->SetLabel(before.maxZ);
        beforeSize_->SetLabel(before.size);
        const HeightRangeTexts after = HeightRangeTextsOf(newMin, newMax);
        afterMinText_ = wxString::FromUTF8(after.minZ);
        afterMaxText_ = wxString::FromUTF8(after.maxZ);
        afterSizeText_ = wxString::FromUTF8(after.size);
        // The base version is enough because the flag is already held. ShowModal later starts
        // another transfer, through the override.
        wxDialog::TransferDataToWindow();
    }
    // The Before labels have just changed length, so the dialog is measured only after they are
    // set.
    GetSizer()->SetSizeHints(this);
    const int result = ShowModal();
    if (result == wxID_OK) {
        // The strings already hold the typed texts because OnOK transferred them before ending the
        // loop. Size is not read back, as the two limits define the range.
        ReadHeightText(afterMaxText_.utf8_string(), newMax);
        ReadHeightText(afterMinText_.utf8_string(), newMin);
    }
    return result;
}

bool dlgScaleHeight::TransferDataToWindow()
{
    // Filling the fields raises their text events; the texts agree already.
    const bool wasUpdating = updating_;
    // Saves and restores the flag where Holding would clear it, so a caller that already holds it
    // keeps its hold.
    updating_ = true;
    const bool done = wxDialog::TransferDataToWindow();
    updating_ = wasUpdating;
    return done;
}

void dlgScaleHeight::UpdateSize()
{
    if (updating_) return;
    const Holding hold(updating_);
    // ChangeValue, unlike SetValue, raises no text event, so writing the size does not start
    // OnSizeText.
    afterSize_->ChangeValue(wxString::FromUTF8(HeightSizeText(FieldUtf8(*afterMaxZ_), FieldUtf8(*afterMinZ_))));
}

void dlgScaleHeight::OnMaxZText(wxCommandEvent&)
{
    UpdateSize();
}

void dlgScaleHeight::OnMinZText(wxCommandEvent&)
{
    UpdateSize();
}

void dlgScaleHeight::OnSizeText(wxCommandEvent&)
{
    if (updating_) return;
    const Holding hold(updating_);
    const HeightRangeTexts range =
        HeightRangeForSize(FieldUtf8(*afterMaxZ_), FieldUtf8(*afterMinZ_), FieldUtf8(*afterSize_));
    afterMinZ_->ChangeValue(wxString::FromUTF8(range.minZ));
    afterMaxZ_->ChangeValue(wxString::FromUTF8(range.maxZ));
}

void dlgScaleHeight::OnOK(wxCommandEvent&)
{
    // If either step fails the dialog stays open. The event is not skipped, so wxDialog's own OK
    // handling does not run as well.
    if (Validate() && TransferDataFromWindow()) EndModal(wxID_OK);
}
