#pragma once
// Pictures of the image folder shown sharp on screens of any scale. The
// pictures are drawn at three times the size at which they appear at normal
// scaling; every caller passes 3.0 as the divisor.
#include <string>

class wxStaticBitmap;

// Loads the picture of the image folder (gui/image_resource.h) and shows it
// in target at its size divided by divisor, in device-independent pixels
// (each side rounded to the nearest pixel), from a bundle of the picture at
// full, half and third size (integer division, high-quality resampling) from
// which the toolkit picks what suits the screen. That size is also the
// target's minimum, which its layout gives it. The target keeps its
// position. A picture that is missing or does not load leaves the target as
// it was, with no message to the user (it is logged).
void SetScaledBitmap(const std::string& fileName, wxStaticBitmap* target, double divisor);
