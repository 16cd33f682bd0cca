#include "gui/scaled_bitmap.h"

#include "gui/image_resource.h"

#include <wx/bmpbndl.h>
#include <wx/image.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <cmath>

void SetScaledBitmap(const std::string& fileName, wxStaticBitmap* target, double divisor)
{
    const wxImage image = LoadImageResource(fileName);
    if (!image.IsOk()) return;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // A picture under three pixels wide or high keeps one pixel in its small
    // forms: wxWidgets refuses to scale an image to nothing.
    auto part = [](int side, int divisor) { return std::max(1, side / divisor); };
    wxVector<wxBitmap> bitmaps;
    bitmaps.push_back(wxBitmap(image));
    bitmaps.push_back(wxBitmap(image.Scale(part(width, 2), part(height, 2), wxIMAGE_QUALITY_HIGH)));
    bitmaps.push_back(wxBitmap(image.Scale(part(width, 3), part(height, 3), wxIMAGE_QUALITY_HIGH)));
    const wxBitmapBundle bundle = wxBitmapBundle::FromBitmaps(bitmaps);
    const wxSize shown(static_cast<int>(std::lround(width / divisor)), static_cast<int>(std::lround(height / divisor)));
    target->SetBitmap(bundle);
    // After the bitmap, which sizes the control to the bundle's smallest.
    // The size is also the least its layout gives it: on a screen of scale
    // 2 the bundle would ask for the half-size picture's room, a quarter
    // too small for the picture drawn, which is then cut.
    target->SetMinSize(target->FromDIP(shown));
    target->SetSize(target->FromDIP(shown));
}
