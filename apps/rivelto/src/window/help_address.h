#pragma once
// The address of the program's manual, for the browser.
#include <wx/string.h>

#include <string>

// "file://" and the absolute path of "Rivelto7.pdf" in docsFolder (a folder
// path ending with a separator), blanks as "%20", forward slashes only.
wxString ManualAddress(const std::wstring& docsFolder);
