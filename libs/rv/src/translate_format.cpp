/*
 * Formats a translated pattern, retrying with the original when fmt rejects the translation; a
 * second failure reaches the caller.
 */
#include "rv/translate_format.h"

#include "rv/str.h"
#include "rv/translate.h"

std::wstring TranslateFormatArgs(const char* pattern, fmt::format_args values)
{
    try {
        return Utf8ToWideCopy(fmt::vformat(ToNarrow(TranslateText(pattern)), values));
    } catch (const fmt::format_error&) {
        return Utf8ToWideCopy(fmt::vformat(pattern, values));
    }
}
