#pragma once
// dlgHtml: a page of simple HTML that the program composed itself (the
// update check's result), in the toolkit's HTML window. A link clicked in
// it is handed to the desktop's browser; the window never follows it, so
// the page stays.
#include <wx/dialog.h>

class wxHtmlLinkEvent;
class wxHtmlWindow;

class dlgHtml : public wxDialog {
public:
    static constexpr int kHtmlWindowId = 10081;
    // The id and style its caller passes: caption, system menu, close box,
    // tab traversal.
    static constexpr int kId = 10026;
    static constexpr long kStyle = 0x20081800;

    // No window yet: Create makes it.
    dlgHtml();
    // size is in device-independent pixels.
    dlgHtml(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
            long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);

    // Replaces the page shown.
    void SetPage(const wxString& html);
    wxHtmlWindow* GetHtmlWindow() const { return htmlWindow; }

private:
    void CreateControls();
    void OnLinkClicked(wxHtmlLinkEvent& event);

    wxHtmlWindow* htmlWindow = nullptr;

    wxDECLARE_DYNAMIC_CLASS(dlgHtml);
};
