#pragma once
// Questions answered with Yes or No.
//
// - CdlgYesNo: two buttons and no text; the caller reads answeredYes after
//   the dialog closed (the close box leaves it false).
// - rvYesNo: a message with Yes and No, run only through its two-argument
//   ShowModal; the plain ShowModal refuses.
// - CdlgYesNoDontAsk: a message, the "Don't ask again" box, Yes and No; no
//   close box, so it ends only with Yes or No.
// - AskYesNoDontAsk and its two variants: ask through CdlgYesNoDontAsk
//   unless the preferences already hold an answer that the variant takes
//   (dialog_logic/remembered_answers.h for which stored answers count and
//   what a ticked answer stores).
//
// GUI thread only; the questions block in a modal loop while they ask.
#include "dialog_logic/remembered_answers.h"

#include <wx/dialog.h>

class Preferences;
class wxBoxSizer;
class wxCheckBox;
class wxStaticText;

class CdlgYesNo : public wxDialog {
public:
    static constexpr int kYesId = 20014;
    static constexpr int kNoId = 20015;

    // Title "YesNo", centred, answeredYes false.
    explicit CdlgYesNo(wxWindow* parent);

    bool answeredYes = false;

private:
    void OnYes(wxCommandEvent& event);
    void OnNo(wxCommandEvent& event);
};

class rvYesNo : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(rvYesNo);

public:
    rvYesNo();
    rvYesNo(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
            long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // Shows the message under the title; wxID_YES or wxID_NO.
    int ShowModal(const wxString& title, const wxString& message);
    // Refuses: throws the C string "Cannot call rvYesNo::ShowModal(void)".
    int ShowModal() override;

    wxStaticText* GetMessageText() const { return messageText; }

private:
    void CreateControls();
    void OnButton(wxCommandEvent& event);

    wxStaticText* messageText = nullptr;
};

class CdlgYesNoDontAsk : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgYesNoDontAsk);

public:
    static constexpr int kId = 10025;
    static constexpr int kDontAskId = 30026;
    // Caption and system menu only: no close box, no resize border.
    static constexpr long kStyle = 0x20000800;

    // Parent the active window, id 10025, title "YesNoDontAsk", 400 × 300.
    CdlgYesNoDontAsk();
    // size is in device-independent pixels.
    CdlgYesNoDontAsk(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // Sets the title and the message, wrapped at wrapWidth pixels, and fits
    // the dialog to them.
    void SetQuestion(const wxString& title, const wxString& message, int wrapWidth);

    wxStaticText* GetMessageText() const { return messageText; }
    wxCheckBox* GetDontAskCheck() const { return dontAskCheck; }

private:
    void CreateControls();
    void OnButton(wxCommandEvent& event);

    wxBoxSizer* mainSizer = nullptr;
    wxStaticText* messageText = nullptr;
    wxCheckBox* dontAskCheck = nullptr;
};

// The question named name (the key "dontask_" + name) with title and
// message, asked through a CdlgYesNoDontAsk on parent (message wrapped at
// 450 pixels) unless prefs hold an answer that kind takes; a ticked answer
// is stored as kind says. wxID_YES or wxID_NO.
int AskYesNoRemembered(wxWindow* parent, Preferences& prefs, RememberedAnswers kind, const wxString& title,
                       const wxString& message, const char* name);

// The program's questions over the application object's preferences, with
// the main window as parent (CRivelto::Get must exist).
// Both answers are remembered.
int AskYesNoDontAsk(const wxString& title, const wxString& message, const char* name);
// Only a Yes is remembered; a stored No asks again.
int AskYesNoDontAskRememberYes(const wxString& title, const wxString& message, const char* name);
// Only a No is remembered; a stored Yes asks again.
int AskYesNoDontAskRememberNo(const wxString& title, const wxString& message, const char* name);
// Forgets every remembered answer of the application object's preferences.
void ResetDontAskAnswers();
