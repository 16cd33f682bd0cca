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
    // The picture's size on a screen of scale 1, device-independent pixels;
    // at least one pixel, as wxWidgets refuses to scale an image to nothing.
    const wxSize shown(std::max(1, static_cast<int>(std::lround(image.GetWidth() / divisor))),
                       std::max(1, static_cast<int>(std::lround(image.GetHeight() / divisor))));
    // The picture at that size for each display scale, so that the toolkit
    // finds the one it draws and never shows another's size or a part of
    // it. The smallest is the bundle's own size.
    wxVector<wxBitmap> bitmaps;
    for (const double scale : {1.0, 1.5, 2.0}) {
        const wxSize size(static_cast<int>(std::lround(shown.x * scale)), static_cast<int>(std::lround(shown.y * scale)));
        bitmaps.push_back(size == image.GetSize() ? wxBitmap(image)
                                                  : wxBitmap(image.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH)));
    }
    target->SetBitmap(wxBitmapBundle::FromBitmaps(bitmaps));
    // The size its layout gives it: the bundle's, on every screen.
    target->SetMinSize(target->FromDIP(shown));
    target->SetSize(target->FromDIP(shown));
}
