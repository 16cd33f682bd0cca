#include "dialogs/dlg_web_view.h"

#include "dialog_logic/web_dialog_size.h"
#include "gui/dialog_window.h"
#include "view/dpi_scale.h"

#include <wx/sizer.h>
#include <wx/webview.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgWebView, wxDialog);

// The browser emulation level that the Windows build writes to its
// registry has no counterpart here: WebKit renders every page as it is.

dlgWebView::dlgWebView() = default;

dlgWebView::dlgWebView(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                       long style)
{
    if (id == kServiceId) id = wxID_ANY;
    const WebDialogPixels pixels = WebDialogSize(size.x, size.y, ScaleByDPI(1.0));
    Create(parent, id, title, pos, wxSize(pixels.width, pixels.height), style);
}

bool dlgWebView::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                        const wxSize& size, long style)
{
    return CreateDialogWindow(*this, parent, id, title, pos, size, style, [this] { CreateControls(); });
}

void dlgWebView::CreateControls()
{
    // The only child: the dialog makes it fill its client area, and keeps
    // the size it was made with.
    webView = wxWebView::New(this, kWebViewId, "about:blank", wxDefaultPosition, wxSize(600, 500),
                             wxWebViewBackendDefault, 0, "wxWebView");
    Bind(wxEVT_WEBVIEW_NAVIGATING, &dlgWebView::OnNavigating, this, kWebViewId);
}

void dlgWebView::LoadURL(const wxString& address)
{
    webView->LoadURL(address);
}

void dlgWebView::OnNavigating(wxWebViewEvent& event)
{
    if (IsCloseAddress(event.GetURL())) {
        if (IsModal()) EndModal(1);
        else Hide();
    }
    event.Skip();
}

bool IsCloseAddress(const wxString& address)
{
    return address.EndsWith("/close/");
}
