#include "gui/translation.h"

#include "rv/translate.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <spdlog/spdlog.h>

namespace {

std::wstring WxTranslate(const char* text)
{
    try {
        return wxGetTranslation(wxString::FromUTF8(text)).ToStdWstring();
    } catch (...) {
        return wxString::FromUTF8(text).ToStdWstring();
    }
}

}  // namespace

wxString Translated(const char* text)
{
    return wxString(TranslateText(text));
}

void InstallWxTranslation()
{
    rv::SetTranslateFunction(&WxTranslate);
}

std::vector<std::unique_ptr<wxLocale>> LoadTranslations(const std::wstring& localeFolder)
{
    std::vector<std::unique_ptr<wxLocale>> locales;
    wxDir dir(localeFolder);
    if (!dir.IsOpened()) return locales;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&name)) {
        const wxLanguageInfo* language = wxLocale::FindLanguageInfo(name);
        if (!language) continue;
        if (!wxFileName::FileExists(wxString(localeFolder) + name + "/rivelto.mo")) continue;
        wxLocale::AddCatalogLookupPathPrefix(wxString(localeFolder));
        auto locale = std::make_unique<wxLocale>();
        locale->Init(language->Language, wxLOCALE_LOAD_DEFAULT);
        locale->AddCatalog("rivelto");
        spdlog::info("translation {} loaded", name.utf8_string());
        locales.push_back(std::move(locale));
    }
    return locales;
}
