#include "utils-win/wide_path.h"

#include "rv/str.h"

#include <stdexcept>

namespace rv::detail {

std::string WidePathToUtf8(const std::wstring& path)
{
    return WideToUtf8Codecvt(path);
}

bool TryWidePathToUtf8(const std::wstring& path, std::string& utf8)
{
    try {
        utf8 = WideToUtf8Codecvt(path);
        return true;
    } catch (const std::range_error&) {
        return false;
    }
}

}  // namespace rv::detail
