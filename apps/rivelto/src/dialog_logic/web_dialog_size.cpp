#include "dialog_logic/web_dialog_size.h"

#include <cmath>

WebDialogPixels WebDialogSize(int width, int height, double displayScale)
{
    if (width <= 0 && height <= 0) {
        width = kWebDialogWidth;
        height = kWebDialogHeight;
    }
    return {static_cast<int>(std::lround(width * displayScale)), static_cast<int>(std::lround(height * displayScale))};
}
