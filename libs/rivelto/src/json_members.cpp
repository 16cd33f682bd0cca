#include "json_members.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "rv/face.h"

namespace rivelto_json {

bool ArchiveFaces(json_value& node, json_archive_mode mode, std::vector<CFace>& faces)
{
    if (mode != json_archive_read) {
        node.SetArray();
        node.Reserve(static_cast<int>(faces.size()));
        for (CFace& face : faces) {
            auto element = std::make_unique<json_value>();
            element->Archive(mode, face);
            node.Append(std::move(element));
        }
        return true;
    }
    faces.clear();
    if (!node.IsArray()) return false;
    const int n = node.Size();
    for (int i = 0; i < n; ++i) {
        CFace face;
        if (!node.At(i).Archive(mode, face)) return false;
        if (!IsFinite(face.p1) || !IsFinite(face.p2) || !IsFinite(face.p3) || !IsFinite(face.normal)) return false;
        faces.push_back(face);
    }
    return true;
}

bool IsFinite(const std::vector<Pointf>& points)
{
    for (const Pointf& p : points) {
        if (!::IsFinite(p)) return false;
    }
    return true;
}

bool IsNumber(const json_value& value)
{
    return value.IsInt() || value.IsUInt() || value.IsDouble();
}

namespace {

bool StandsForNumber(const json_value& read, const json_value& written, bool flagsMayBeBools)
{
    if (IsNumber(read)) return true;
    double number = 0.0;
    written.GetDouble(number, true);
    if (read.IsNull()) return !std::isfinite(number);
    return flagsMayBeBools && read.IsBool() && written.IsInt() && (number == 0.0 || number == 1.0);
}

}  // namespace

std::string ElementPath(std::size_t index)
{
    std::string path(1, '[');
    path += std::to_string(index);
    path += ']';
    return path;
}

std::string PathUnder(const std::string& key, const std::string& path)
{
    if (path.empty()) return key;
    if (key.empty()) return path;
    return path.front() == '[' ? key + path : key + "." + path;
}

std::optional<std::string> FirstNonNumber(const json_value& read, const json_value& written, bool flagsMayBeBools)
{
    if (IsNumber(written)) {
        if (StandsForNumber(read, written, flagsMayBeBools)) return std::nullopt;
        return std::string();
    }
    if (written.IsObject() && read.IsObject()) {
        for (int i = 0; i < written.MemberCount(); ++i) {
            const std::string key = written.GetMemberName(i);
            if (!read.HasMember(key)) continue;
            if (auto path = FirstNonNumber(read.Get(key), written.Get(key), flagsMayBeBools))
                return PathUnder(key, *path);
        }
    } else if (written.IsArray() && read.IsArray() && written.Size() > 0) {
        for (int i = 0; i < read.Size(); ++i) {
            const json_value& like = written.At(std::min(i, written.Size() - 1));
            if (auto path = FirstNonNumber(read.At(i), like, flagsMayBeBools))
                return PathUnder(ElementPath(static_cast<std::size_t>(i)), *path);
        }
    }
    return std::nullopt;
}

}  // namespace rivelto_json
