/*
 * Shows HTML in a wxHtmlWindow and hands each clicked link to the platform's default handler. The
 * control is made during Create, so SetPage needs a dialog that has been through Create; before
 * that htmlWindow is null.
 */
#include "dialogs/dlg_html.h"

#include "gui/dialog_window.h"

#include "rv/platform/shell_open.h"

#include <wx/html/htmlwin.h>
#include <wx/sizer.h>

#include <spdlog/spdlog.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgHtml, wxDialog);

dlgHtml::dlgHtml() = default;

// The size is scaled to pixels here, through the parent's display; without a parent it is used
// unscaled. Create itself takes pixels, so scaling there too would do it twice.
dlgHtml::dlgHtml(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style)
{
    Create(parent, id, title, pos, parent ? parent->FromDIP(size) : size, style);
}

bool dlgHtml::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                     long style)
{
    return CreateDialogWindow(*this, parent, id, title, pos, size, style, [this] { CreateControls(); });
}

void dlgHtml::CreateControls()
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);
    htmlWindow = new wxHtmlWindow(this, kHtmlWindowId, wxDefaultPosition, FromDIP(wxSize(300, 300)),
                                  wxHW_SCROLLBAR_AUTO | wxHSCROLL | wxVSCROLL, "htmlWindow");
    mainSizer->Add(htmlWindow, 0, wxGROW | wxALL, FromDIP(5));
    // The link event is a command event and climbs from the HTML window to the dialog, which is
    // why the dialog can bind it by the child's id.
    Bind(wxEVT_HTML_LINK_CLICKED, &dlgHtml::OnLinkClicked, this, kHtmlWindowId);
}

void dlgHtml::SetPage(const wxString& html)
{
    htmlWindow->SetPage(html);
}

void dlgHtml::OnLinkClicked(wxHtmlLinkEvent& event)
{
    // Not skipped: the HTML window would load the address itself.
    const std::string address = event.GetLinkInfo().GetHref().utf8_string();
    if (!rv::platform::OpenWithDefaultHandler(address))
        spdlog::info("the address {} could not be handed to the desktop", address);
}
