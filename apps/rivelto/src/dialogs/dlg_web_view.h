#pragma once
// dlgWebView: a real web page in the desktop's embedded browser (WebKit).
// The page closes the dialog by navigating to an address ending in
// "/close/" (a link or a script of the page): a modal run then ends with 1,
// a modeless dialog is hidden. The navigation itself goes on.
#include <wx/dialog.h>

class wxWebView;
class wxWebViewEvent;

class dlgWebView : public wxDialog {
public:
    static constexpr int kWebViewId = 10181;
    // The id the web-dialog service passes; the dialog takes a new id of
    // the toolkit's instead.
    static constexpr int kServiceId = 10126;
    // Caption, system menu, close box, resize border, tab traversal.
    static constexpr long kStyle = 0x20081840;

    // No window yet: Create makes it.
    dlgWebView();
    // size is in device-independent pixels: it is multiplied by the
    // display's scale once.
    dlgWebView(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);

    // The browser loads address.
    void LoadURL(const wxString& address);
    wxWebView* GetWebView() const { return webView; }

private:
    void CreateControls();
    void OnNavigating(wxWebViewEvent& event);

    wxWebView* webView = nullptr;

    wxDECLARE_DYNAMIC_CLASS(dlgWebView);
};

// True for an address that closes the web dialog: one ending in "/close/".
bool IsCloseAddress(const wxString& address);
