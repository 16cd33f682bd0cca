#pragma once
// Translation of user-visible texts. The libraries know no catalogue: the
// application installs a translator at start-up. Until then, and whenever the
// translator has no entry, a text translates to itself.
#include <string>

namespace rv {

// A translator takes a UTF-8 text and returns its translation, or the text
// itself. It must not throw.
using TranslateFunction = std::wstring (*)(const char* text);

// Installs a translator for the whole process; nullptr restores identity.
// Call it before worker threads start.
void SetTranslateFunction(TranslateFunction function);

}  // namespace rv

// The UTF-8 text translated, as a wide string; never fails.
std::wstring TranslateText(const char* text);
