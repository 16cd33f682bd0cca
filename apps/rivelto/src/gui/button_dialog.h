#pragma once
// dlgButtonDialog: the generic question window: a message above a row of
// buttons that the caller adds, each answering with its own id. Shown
// modally it returns the id of the pressed button (the close box returns
// wxID_CANCEL, which no added button carries). Shown without a modal loop
// a button stores its id as the return code and hides the dialog.
//
// Calling order: construct, SetMessage, AddButton per answer in the order
// they appear (left to right), then ShowModal or Show.
#include <wx/dialog.h>

#include <functional>
#include <string>

class wxBoxSizer;
class wxStaticText;

class dlgButtonDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgButtonDialog);

public:
    // The window style every caller passes: caption, system menu, close box
    // and resize border.
    static constexpr long kStyle = 0x20001840;
    static constexpr int kId = 10052;

    // Parent the active window, id 10052, title "Generic Dialog", 400 × 300,
    // kStyle.
    dlgButtonDialog();
    // size is in device-independent pixels.
    dlgButtonDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                    const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // Appends a button and returns its id, a new one from wxWidgets' id
    // counter (never a standard id). The dialog grows to show it.
    int AddButton(const wxString& label);
    int AddButton(const std::string& label);
    // The same; each click also runs callback later, from the event loop,
    // after the dialog was ended or hidden.
    int AddButton(const wxString& label, std::function<void()> callback);

    // Sets the title and the message (an empty message leaves a disabled,
    // empty label in its place) and fits the dialog.
    void SetMessage(const wxString& title, const wxString& message);
    void SetMessage(const std::string& title, const std::string& message);
    void SetMessage(const wxString& message);
    // Shows or removes the title bar's close box.
    void EnableCloseBox(bool enable);

    wxStaticText* GetMessageText() const { return messageText; }

private:
    void CreateControls();
    void OnButton(wxCommandEvent& event);
    void FitToButtons();

    wxBoxSizer* mainSizer = nullptr;
    wxStaticText* messageText = nullptr;
    wxBoxSizer* buttonSizer = nullptr;
};
