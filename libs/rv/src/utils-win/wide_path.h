#pragma once
// Wide paths name files by their UTF-8 form.
#include <string>

namespace rv::detail {

// The UTF-8 form of a wide path; throws the range error of
// WideToUtf8Codecvt for a character that UTF-8 cannot encode.
std::string WidePathToUtf8(const std::wstring& path);

// As above, but false instead of the exception.
bool TryWidePathToUtf8(const std::wstring& path, std::string& utf8);

}  // namespace rv::detail
