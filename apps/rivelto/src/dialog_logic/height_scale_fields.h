#pragma once
// The height scale dialog's texts (dialogs/scale_height_dialog.h): the
// current range shown as lengths with their unit, and the new range typed
// as three linked plain numbers (lowest Z, highest Z and their difference,
// 4 decimals, in a unit the dialog's caller chooses). Typing a new lowest or
// highest Z rewrites the size; typing a new size grows or shrinks the range
// about its middle.
//
// Pure functions, safe on any thread.
#include <string>

class Dimension;

// The "Before" column: each with 4 decimals and its unit ("5.0000 mm").
struct HeightScaleBefore {
    std::wstring maxZ;
    std::wstring size;  // maxZ - minZ, in maxZ's unit
    std::wstring minZ;
};
// minZ and maxZ must be set.
HeightScaleBefore HeightScaleBeforeTexts(const Dimension& minZ, const Dimension& maxZ);

// The three "After" texts.
struct HeightRangeTexts {
    std::string minZ;
    std::string maxZ;
    std::string size;
};
// The texts of the range newMin to newMax: "1.0000", "5.0000", "4.0000".
HeightRangeTexts HeightRangeTextsOf(double newMin, double newMax);
// The size text after a new lowest or highest Z was typed: max - min, each
// read from the start of its text (no number reads as 0).
std::string HeightSizeText(const std::string& maxText, const std::string& minText);
// The range after a new size was typed: the middle of the range the two
// texts hold kept, half the size either side; sizeText is returned as
// given.
HeightRangeTexts HeightRangeForSize(const std::string& maxText, const std::string& minText,
                                    const std::string& sizeText);
// The number at the start of text (after blanks, with a point or a comma)
// into value: true; false, value unchanged, for a text that starts with no
// number.
bool ReadHeightText(const std::string& text, double& value);
