#include "rv/file_writer_3d.h"

#include "rv/split_string.h"
#include "rv/str.h"

namespace rv {

std::shared_ptr<FileWriter3d> FileWriter3d::Create(std::wstring path)
{
    StrTrimW(path);
    if (path.size() < 4) return nullptr;
    std::vector<std::wstring> pieces = SplitString(path, L'.');
    if (pieces.empty()) return nullptr;
    std::wstring extension = pieces.back();
    toLower(extension);
    if (extension == L"stl") return std::make_shared<STLWriter>();
    if (extension == L"dxf") return std::make_shared<DXFWriter>();
    return nullptr;
}

}  // namespace rv
