#pragma once
// The program's translations: wxWidgets' catalogues behind the libraries'
// TranslateText.
#include <memory>
#include <string>
#include <vector>

class wxLocale;
class wxString;

// Makes TranslateText look texts up in wxWidgets' loaded catalogues. Call
// before worker threads start.
void InstallWxTranslation();

// For every sub-folder of localeFolder (which ends with a separator), in
// the order the system lists them, that is named after a language wxWidgets
// knows and holds "rivelto.mo": adds localeFolder to the catalogue search
// path, initialises a locale for that language (system defaults loaded) and
// adds the catalogue "rivelto". The last one initialised is in effect. The
// locales are returned for the caller to keep for the run (they restore
// the previous locale when they go, the last first).
std::vector<std::unique_ptr<wxLocale>> LoadTranslations(const std::wstring& localeFolder);

// TranslateText as a wxString, for labels and messages of the windows.
wxString Translated(const char* text);
