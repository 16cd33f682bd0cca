#include "rv/stl_file.h"

#include "rv/ascii.h"
#include "rv/ascii_stl.h"
#include "rv/face.h"
#include "rv/file_utils.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Enough of the file for the count and for a long solid name line.
constexpr std::size_t kHeadBytes = 4096;

std::size_t SkipStlBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsAsciiBlank(text[at])) ++at;
    return at;
}

}  // namespace

StlKind DecideStlKind(std::string_view head, std::uint64_t fileSize)
{
    if (head.size() >= 84) {
        std::uint32_t count;
        std::memcpy(&count, head.data() + 80, 4);
        if constexpr (std::endian::native == std::endian::big) count = __builtin_bswap32(count);
        if (fileSize == 84 + 50 * static_cast<std::uint64_t>(count)) return StlKind::Binary;
    }
    std::size_t at = SkipStlBlanks(head, 0);
    if (!StartsWithLowerAscii(head.substr(at), "solid")) return StlKind::Binary;
    at = head.find('\n', at);
    if (at == std::string_view::npos) return StlKind::Binary;
    at = SkipStlBlanks(head, at);
    const std::string_view second = head.substr(at);
    return StartsWithLowerAscii(second, "facet") || StartsWithLowerAscii(second, "endsolid") ? StlKind::Ascii
                                                                                              : StlKind::Binary;
}

bool GetStlKind(const std::wstring& path, StlKind& kind)
{
    const std::unique_ptr<std::FILE, FileCloser> file(OpenFile(path, "rb"));
    if (!file) return false;
    struct stat info;
    if (::fstat(::fileno(file.get()), &info) != 0) return false;
    std::string head(kHeadBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    kind = DecideStlKind(head, static_cast<std::uint64_t>(info.st_size));
    return true;
}

StlReadResult ReadStl(const std::wstring& path, std::vector<CFace>& faces, std::uint32_t limit, StlKind& kind)
{
    faces.clear();
    if (!GetStlKind(path, kind)) return {WideToUtf8Copy(TranslateText("Cannot open file for read.")), false};
    if (kind == StlKind::Binary) return ReadBinaryStl(path, faces, limit);

    std::wstring error;
    if (!ReadAsciiStl(path.c_str(), faces, error)) {
        faces.clear();
        return {WideToUtf8Copy(error), false};
    }
    if (std::none_of(faces.begin(), faces.end(), [](const CFace& face) { return face.IsValid(); })) {
        faces.clear();
        return {WideToUtf8Copy(TranslateText("No usable triangle in file.")), false};
    }
    return {{}, true};
}
