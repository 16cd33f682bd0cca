#include "dialog_logic/smooth_level.h"

std::optional<std::string> SmoothLevelLabel(const std::string& shown, int sliderValue)
{
    std::string text = std::to_string(sliderValue);
    if (text == shown) return std::nullopt;
    return text;
}
