#include "rv/binary_stl.h"

#include "rv/face.h"
#include "rv/file_utils.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "stl/stl_layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using rv::stl_layout::kHeaderBytes;
using rv::stl_layout::kRecordBytes;

namespace {

constexpr std::size_t kChunkRecords = 4096;  // records read from a file at once

std::uint32_t ReadU32(const char* bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    return value;
}

float ReadFloat(const char* bytes)
{
    return std::bit_cast<float>(ReadU32(bytes));
}

Pointf ReadStlPoint(const char* bytes)
{
    return Pointf(ReadFloat(bytes), ReadFloat(bytes + 4), ReadFloat(bytes + 8));
}

// v made unit length in double precision; false when it has no direction
// (zero, or not finite).
bool UnitNormal(const Point& v, Pointf& unit)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    unit = Pointf(static_cast<float>(v.x / length), static_cast<float>(v.y / length), static_cast<float>(v.z / length));
    return true;
}

// Appends the triangle of one 50-byte record, unless it is to be dropped.
void AddRecord(const char* record, std::vector<CFace>& faces)
{
    CFace face;
    face.normal = ReadStlPoint(record);
    face.p1 = ReadStlPoint(record + 12);
    face.p2 = ReadStlPoint(record + 24);
    face.p3 = ReadStlPoint(record + 36);
    if (!IsFinite(face.p1) || !IsFinite(face.p2) || !IsFinite(face.p3) || !face.IsValid()) return;
    if (UnitNormal(Point(face.normal), face.normal)) {
        faces.push_back(face);
        return;
    }
    // No stored direction: the right-hand normal of the corner order,
    // (c - b) × (a - b), in double precision so that large corners cannot
    // overflow it.
    const Point a(face.p1), b(face.p2), c(face.p3);
    if (UnitNormal((c - b).Cross(a - b), face.normal)) faces.push_back(face);
}

StlReadResult Failure(const char* message)
{
    return {WideToUtf8Copy(TranslateText(message)), false};
}

StlReadResult Success(const std::vector<CFace>& faces, std::size_t before)
{
    if (faces.size() == before) return Failure("No usable triangle in file.");
    return {{}, true};
}

}  // namespace

StlReadResult ReadBinaryStl(const std::wstring& path, std::vector<CFace>& faces, std::uint32_t limit)
{
    faces.clear();
    const std::unique_ptr<std::FILE, FileCloser> file(OpenFile(path, "rb"));
    if (!file) return Failure("Cannot open file for read.");

    char header[kHeaderBytes];
    if (std::fread(header, 1, kHeaderBytes, file.get()) != kHeaderBytes) return Failure("Error in STL header.");
    const std::uint32_t count = ReadU32(header + 80);
    if (count >= limit) return Failure("Too many faces in file.");

    // Room for the records the file can hold, never more than it claims.
    if (const std::uint64_t size = FileSize(file.get()); size > kHeaderBytes) {
        const std::uint64_t present = (size - kHeaderBytes) / kRecordBytes;
        faces.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, present)));
    }

    std::vector<char> buffer(kChunkRecords * kRecordBytes);
    std::uint64_t remaining = count;
    while (remaining > 0) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kChunkRecords));
        const std::size_t got = std::fread(buffer.data(), 1, wanted * kRecordBytes, file.get());
        if (got != wanted * kRecordBytes) {
            faces.clear();
            faces.shrink_to_fit();
            return Failure("Error reading face data.");
        }
        for (std::size_t at = 0; at < got; at += kRecordBytes) AddRecord(buffer.data() + at, faces);
        remaining -= wanted;
    }
    return Success(faces, 0);
}

StlReadResult ReadBinaryStlBuffer(std::string_view bytes, std::vector<CFace>& faces, std::uint32_t limit)
{
    if (bytes.size() < kHeaderBytes) return Failure("Error in STL header.");
    const std::uint32_t count = ReadU32(bytes.data() + 80);
    if (count >= limit) return Failure("Too many faces in file.");
    if ((bytes.size() - kHeaderBytes) / kRecordBytes < count) return Failure("Error reading face data.");

    const std::size_t before = faces.size();
    faces.reserve(before + count);
    for (std::uint32_t i = 0; i < count; ++i) AddRecord(bytes.data() + kHeaderBytes + i * kRecordBytes, faces);
    return Success(faces, before);
}
