#include "rv/vertex_lookup.h"

#include "rv/assert.h"
#include "rv/exception.h"
#include "rv/platform/replacing_file.h"

#include <charconv>
#include <cstdio>

void VertexLookupDeleter::operator()(VertexLookup* lookup) const
{
    VertexLookup::Destroy(lookup);
}

VertexLookupPtr VertexLookup::Create(float tolerance)
{
    return VertexLookupPtr(new VertexLookup(tolerance));
}

void VertexLookup::Destroy(VertexLookup* lookup)
{
    delete lookup;
}

std::uint32_t VertexLookup::AddVertex(const Pointf& p)
{
    const std::int32_t found = tree.FindNearest(p, tolerance);
    if (found >= 0) return static_cast<std::uint32_t>(found);

    const auto ret = static_cast<std::uint32_t>(tree.Insert(p));
    RV_ASSERT(ret == mVertices.size()/3);
    mVertices.push_back(p.x);
    mVertices.push_back(p.y);
    mVertices.push_back(p.z);
    return ret;
}

const float& VertexLookup::VertexAt(std::int64_t index) const
{
    const auto count = static_cast<std::int64_t>(mVertices.size() / 3);
    RV_ASSERT(index >= 0 && index < count);
    return mVertices[static_cast<std::size_t>(index) * 3];
}

const float* VertexLookup::Vertices() const
{
    return &VertexAt(0);
}

namespace {

// Appends value with nine decimals and a point as decimal mark, as %0.9f
// writes it in the C locale.
void AppendFixed9(std::string& line, float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed, 9);
    line.append(text, result.ptr);
}

void AppendInt(std::string& line, std::int64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    line.append(text, result.ptr);
}

}  // namespace

bool VertexLookup::WriteObj(const std::string& path, std::uint32_t n, const std::int32_t* indices) const
{
    const std::uint32_t count = VertexCount();
    for (std::uint64_t i = 0; i < 3ull * n; ++i)
        if (indices[i] < 0 || static_cast<std::uint32_t>(indices[i]) >= count)
            throw rv::Exception("VertexLookup::WriteObj() - index is not a vertex");

    rv::platform::ReplacingFile file;
    if (!file.Open(path)) return false;
    std::string line;
    for (std::uint32_t v = 0; v < count; ++v) {
        line = "v ";
        AppendFixed9(line, mVertices[3 * v]);
        line += ' ';
        AppendFixed9(line, mVertices[3 * v + 1]);
        line += ' ';
        AppendFixed9(line, mVertices[3 * v + 2]);
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), file.Stream());
    }
    for (std::uint32_t t = 0; t < n; ++t) {
        line = "f ";
        AppendInt(line, std::int64_t{indices[3 * t]} + 1);
        line += ' ';
        AppendInt(line, std::int64_t{indices[3 * t + 1]} + 1);
        line += ' ';
        AppendInt(line, std::int64_t{indices[3 * t + 2]} + 1);
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), file.Stream());
    }
    return file.Commit();
}
