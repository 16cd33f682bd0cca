#pragma once
#include <string>
#include <vector>

// The non-empty pieces of text between separators, in order; the separators
// are dropped. "a..b." gives "a", "b"; a text of separators only gives none.
std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator);
