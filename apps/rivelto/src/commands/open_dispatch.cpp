#include "commands/open_dispatch.h"

#include "app/application.h"

#include "rivelto/document.h"
#include "rivelto/polygon_model.h"
#include "rv/json_value.h"
#include "rv/platform/file_system.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>

namespace {

struct LoaderRow {
    const wchar_t* extension;
    const char* command;
};

// In the order the lookup tries them.
constexpr LoaderRow kLoaders[] = {
    {L"png", "open_image_file"}, {L"jpg", "open_image_file"}, {L"jpeg", "open_image_file"},
    {L"bmp", "open_image_file"}, {L"stl", "open_stl_file"},   {L"rvf", "open_rvf_file"},
    {L"msf", "open_msf_file"},   {L"dxf", "Extrude2D"},       {L"svg", "Extrude2D"},
    {L"step", "open_step_file"}, {L"stp", "open_step_file"},
};

}  // namespace

std::wstring FileExtensionLower(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'/');
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || dot <= nameStart) return {};
    std::wstring extension = path.substr(dot + 1);
    toLower(extension);
    return extension;
}

const char* LoaderForExtension(const std::wstring& extension)
{
    for (const LoaderRow& row : kLoaders)
        if (extension == row.extension) return row.command;
    return nullptr;
}

bool IsExistingFile(const std::wstring& path)
{
    const std::string utf8 = WideToUtf8Copy(path);
    return rv::platform::PathExists(utf8) && !rv::platform::IsDirectory(utf8);
}

bool HasPolygonGeometry(const CRiveltoDoc& doc)
{
    const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc.GetGeometry());
    return model && model->GetObjectCount() > 0;
}

json_value LoaderParams(const std::wstring& path, bool replace)
{
    json_value params;
    params["filename"].SetString(path);
    if (replace) params["replace"].SetBool(true);
    return params;
}

bool QueueOpenByExtension(CRivelto& app, const std::wstring& path, bool replace)
{
    if (!IsExistingFile(path)) return false;
    const std::wstring extension = FileExtensionLower(path);
    if (extension.empty()) {
        app.ShowMessage(TranslateText("No Extension - Cannot determine type"), TranslateText("Error"));
        return false;
    }
    const char* loader = LoaderForExtension(extension);
    if (!loader) return false;
    app.QueueCommand(loader, LoaderParams(path, replace));
    return true;
}

std::wstring ReplaceGeometryWildcard()
{
    return TranslateText("All Rivelto Files") +
           L"|*.stl;*.step;*.dxf;*.svg|STEP Files |*.step;*.stp|3D Files |*.stl|2D Files |*.svg;*.dxf";
}

std::wstring AskGeometryFileName(CRivelto& app, const std::wstring& wildcard)
{
    return app.AskOpenFileName(wildcard);
}
