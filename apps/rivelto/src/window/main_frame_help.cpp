// The main frame's About box, manual, getting-started page, standard views
// (Ctrl+1 to Ctrl+7), the switch between the full and the small
// program-zero marker, and its drop targets. Every address and folder goes
// to the desktop through the platform's default handler.
#include "gui/translation.h"
#include "window/main_frame.h"

#include "app/app_folders.h"
#include "app/app_version.h"
#include "app/application.h"
#include "app/preferences.h"
#include "view/dpi_scale.h"
#include "window/file_drop.h"
#include "window/help_address.h"
#include "window/view_area.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rv/bounding_box.h"
#include "rv/platform/shell_open.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstring>

namespace {

// The build's date, "%m/%d/%Y", from the compiler's "Mmm dd yyyy".
wxString BuildDate()
{
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;
    // Each month name takes three letters, so the match offset divided by 3 gives its place: "Mar"
    // is found at 6, and 6 / 3 + 1 is 3. A name that is not found counts as January.
    const char* found = std::strstr(kMonths, std::string(date, 3).c_str());
    const int month = found ? static_cast<int>(found - kMonths) / 3 + 1 : 1;
    // A day below 10 is padded with a space; atoi skips it and stops at the space before the year.
    const int day = std::atoi(date + 4);
    const int year = std::atoi(date + 7);
    return wxString::Format("%02d/%02d/%04d", month, day, year);
}

// The two view angles (degrees) of a standard view.
struct StandardView {
    double angleZ;
    double angleX;
};
// Ctrl+1 … Ctrl+7: top, bottom, the four sides, and an isometric view.
constexpr StandardView kStandardViews[] = {
    {0, 0}, {0, 180}, {-90, -90}, {90, -90}, {180, -90}, {0, -90}, {-45, -45},
};

}  // namespace

// docsFolder must end in a separator, as the file name is appended to it directly.
wxString ManualAddress(const std::wstring& docsFolder)
{
    wxString address = wxFileName::FileNameToURL(wxFileName(wxString(docsFolder + L"Rivelto7.pdf")));
    address.Replace("\\", "/");
    // A URL cannot hold a bare space: a folder "My Docs" becomes "My%20Docs".
    address.Replace(" ", "%20");
    return address;
}

// Call it once the view window exists: before that, only the frame gets a drop target.
void CMainFrame::BindHelpViewsAndDrops()
{
    Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &CMainFrame::OnHelp, this, wxID_HELP);
    Bind(wxEVT_MENU, &CMainFrame::OnGettingStarted, this, kGettingStartedId);
    // The id range includes both ends: with seven views it is 11013 to 11013 + 7 - 1 = 11019.
    Bind(wxEVT_MENU, &CMainFrame::OnStandardView, this, kStandardViewFirstId,
         kStandardViewFirstId + static_cast<int>(std::size(kStandardViews)) - 1);
    Bind(wxEVT_MENU, &CMainFrame::OnToggleZeroMarker, this, kToggleZeroMarkerId);
    // A window owns and deletes its drop target, so the frame and the view each need their own
    // object.
    SetDropTarget(new file_drop(*this));
    if (m_canvas) m_canvas->SetDropTarget(new file_drop(*this));
}

void CMainFrame::OnAbout(wxCommandEvent&)
{
    // The build number is cast to long to match %ld; a translation must keep %s and %ld in this
    // order.
    wxString text = wxString::Format(Translated("%s Build %ld\n\nCopyright the Rivelto developers.\nAll rights "
                                                "reserved."),
                                     wxString(GetAppVersionString()), static_cast<long>(GetBuildNumber()));
    text += "\n\n" + Translated("Build Date: ") + BuildDate();
    text += "\n\n";
    text += wxString::Format("DPI Scaling: %.2f\n", GetDPIScale());
    text += wxString::Format("Content Scaling: %.2f\n", m_canvas ? m_canvas->GetContentScaleFactor() : 1.0);
    text += "\n\n" + Translated("Data Directory:") + "\n" + wxString(GetUserDataDir());
    text += Translated("\n\n64-Bit Version");

    wxMessageDialog about(this, text, Translated("About") + " " + wxString(GetAppVersionString()),
                          wxYES_NO | wxCENTRE);
    about.SetYesNoLabels(Translated("Ok"), Translated("Open Data Directory"));
    // wxID_NO is the button relabelled "Open Data Directory"; the other one just closes the box.
    if (about.ShowModal() == wxID_NO) rv::platform::OpenWithDefaultHandler(ToNarrow(GetUserDataDir()));
}

void CMainFrame::OnHelp(wxCommandEvent&)
{
    rv::platform::OpenWithDefaultHandler(ManualAddress(GetDocsFolder()).utf8_string());
}

void CMainFrame::OnGettingStarted(wxCommandEvent&)
{
    rv::platform::OpenWithDefaultHandler(GetGettingStartedUrl());
}

void CMainFrame::OnStandardView(wxCommandEvent& event)
{
    // The id's distance from the first one picks the table row: Ctrl+3 sends 11015, so index 2,
    // {-90, -90}.
    const int index = event.GetId() - kStandardViewFirstId;
    if (index < 0 || index >= static_cast<int>(std::size(kStandardViews))) return;
    const std::shared_ptr<CGeometry> geometry = app_.GetDocument()->GetGeometry();
    if (!geometry) return;
    const BoundingBox box = geometry->GetBoundsInFrame(RigidTransform(), true);
    // Without valid bounds there is no centre to turn the view about, so the view stays as it is.
    if (!box.IsValid()) return;
    const Point centre((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2);
    SetStandardView(m_canvas, centre, kStandardViews[index].angleZ, kStandardViews[index].angleX);
    // The fit is only queued here, while the redraw runs at once: the turned view is drawn first
    // and fitted after this handler returns.
    RequestFitToWindow();
    RequestRedraw();
}

void CMainFrame::OnToggleZeroMarker(wxCommandEvent&)
{
    Preferences& prefs = app_.GetPreferences();
    bool full = true;
    // With no stored value the marker counts as full, so the first toggle makes it small and
    // stores false.
    if (!prefs.GetBool("ShowFullProgramZero", full)) full = true;
    full = !full;
    prefs.SetBool("ShowFullProgramZero", full);
    SetViewShowFullProgramZero(full);
}
