#include "view/dpi_scale.h"

#include "view_core/display_scale.h"

#include <wx/dcscreen.h>
#include <wx/window.h>

double GetDPIScale()
{
    static double scale = 0.0;
    if (scale > 0.0) return scale;
    const wxSize ppi = wxScreenDC().GetPPI();
    scale = DpiScaleFromPPI(ppi.x, ppi.y);
    return scale;
}

double ScaleByDPI(double value)
{
    // FromDIP works in whole pixels: the factor is taken from a large size.
    constexpr int kProbe = 1000;
    static const double factor = wxWindow::FromDIP(wxSize(kProbe, kProbe), nullptr).x / static_cast<double>(kProbe);
    return value * factor;
}
