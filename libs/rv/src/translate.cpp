#include "rv/translate.h"

#include <atomic>

namespace rv {
namespace {

std::atomic<TranslateFunction> g_translate{nullptr};

// UTF-8 to UTF-32 wide text; a malformed byte becomes U+FFFD.
std::wstring Utf8ToWideFallback(const char* text)
{
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        unsigned code = extra == 0 ? c : c & (0x3F >> extra);
        int i = 1;
        for (; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) break;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (i <= extra) {
            out.push_back(0xFFFD);
            p += i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        p += extra + 1;
    }
    return out;
}

}  // namespace

void SetTranslateFunction(TranslateFunction function)
{
    g_translate.store(function);
}

}  // namespace rv

std::wstring TranslateText(const char* text)
{
    if (!text) return {};
    if (auto f = rv::g_translate.load()) return f(text);
    return rv::Utf8ToWideFallback(text);
}
