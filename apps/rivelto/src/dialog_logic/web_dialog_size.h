#pragma once
// The size of the web page dialog in pixels: the size its caller asked for
// (700 × 500 when neither width nor height is above 0) times the display's
// scale for window sizes (1, 1.5 or 2; ScaleByDPI(1), which is 1 where the
// toolkit scales windows itself), rounded to whole pixels.
struct WebDialogPixels {
    int width = 0;
    int height = 0;
};

inline constexpr int kWebDialogWidth = 700;
inline constexpr int kWebDialogHeight = 500;

WebDialogPixels WebDialogSize(int width, int height, double displayScale);
