/*
 * Sends text through a replaceable process-wide hook, or just widens it while none is set.
 */
#include "rv/translate.h"

#include "rv/str.h"

#include <atomic>

namespace rv {
namespace {

std::atomic<TranslateFunction> g_translate{nullptr};

}  // namespace

void SetTranslateFunction(TranslateFunction function)
{
    g_translate.store(function);
}

}  // namespace rv

std::wstring TranslateText(const char* text)
{
    if (!text) return {};
    // A single load keeps the test and the call on the same pointer.
    if (auto f = rv::g_translate.load()) return f(text);
    return ToWide(text);
}
