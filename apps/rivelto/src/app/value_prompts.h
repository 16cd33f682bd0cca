#pragma once
// The number and text prompts the application offers the libraries and the
// commands: a text-entry prompt of the UI host (OK and Cancel, a caption
// where the caller gives one; the number prompts let only numeric
// characters be typed) whose answer is converted and checked here. Cancel,
// or a number that is not finite, returns false and leaves the value as it
// was. OK with the text as it opened gives back the value it showed, not
// the value its rounded text reads as. Numbers are shown with a
// point whatever the process locale and read with a point or a comma; a text
// that is no number reads as 0.
#include <string>

class Dimension;
class UiHost;

// Shows value with three decimals, the prompt followed by " (units)" when
// units is not empty. True, with value replaced, when the number lies
// within [lower, upper] or lower equals upper (no limit); false otherwise.
// The text left as it opened gives back value itself, not its rounding.
bool PromptDouble(UiHost& ui, const std::wstring& prompt, double& value, double lower, double upper,
                  const std::wstring& units);
// An integer in base 10 (digits after a point are ignored); as PromptDouble,
// and a number beyond the 32-bit range is refused.
bool PromptLong(UiHost& ui, const std::wstring& prompt, int& value, int lower, int upper);
// A length in the display units (millimetres when displayMM, else inches):
// value is converted into them first and stays in them. The prompt ends
// with " (mm)" or " (in)"; the text shows three decimals in millimetres,
// four in inches; the limit pair of the display units applies. The value
// shown and the value taken are brought into the limits unless the two are
// equal. OK with the text left as it opened changes nothing: a length
// within the limits stays exactly as it was (in its own units), one
// outside becomes the limit. caption is the window title. True on OK.
bool PromptDimension(UiHost& ui, bool displayMM, const std::wstring& prompt, Dimension& value, double lowerMM,
                     double upperMM, double lowerInch, double upperInch, const std::wstring& caption = {});
// As PromptDimension for a length held in millimetres, which stays in them.
bool PromptLength(UiHost& ui, bool displayMM, const std::wstring& prompt, double& valueMM, double lowerMM,
                  double upperMM, double lowerInch, double upperInch, const std::wstring& caption = {});
// A text starting from text; true, with text replaced, on OK.
bool PromptText(UiHost& ui, const std::wstring& prompt, std::wstring& text);
