#include "rv/file_writer_3d.h"

#include "rv/point.h"
#include "stl/stl_layout.h"
#include "utils-win/wide_path.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

static_assert(std::endian::native == std::endian::little, "STL records are written from memory");

using rv::stl_layout::kHeaderBytes;
using rv::stl_layout::kRecordBytes;

namespace rv {
namespace {

void PutFloats(unsigned char* out, const Point& p)
{
    const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    std::memcpy(out, xyz, sizeof xyz);
}

}  // namespace

STLWriter::~STLWriter()
{
    file_.DiscardIfUnwinding();
    if (file_.IsOpen()) Close();
}

bool STLWriter::Open(const wchar_t* path)
{
    if (file_.IsOpen()) Close();
    count_ = 0;
    failed_ = false;
    std::string utf8;
    if (!path || !detail::TryWidePathToUtf8(path, utf8) || !file_.Open(utf8)) return false;
    // The header and count are written over this placeholder by Close.
    const unsigned char placeholder[kHeaderBytes] = {};
    failed_ = std::fwrite(placeholder, 1, sizeof placeholder, file_.Stream()) != sizeof placeholder;
    return true;
}

bool STLWriter::AddTriangle(const Point& p1, const Point& p2, const Point& p3, const Point& normal)
{
    if (!file_.IsOpen() || failed_) return false;
    if (count_ == std::numeric_limits<std::uint32_t>::max()) {
        failed_ = true;
        return false;
    }
    unsigned char record[kRecordBytes] = {};
    PutFloats(record, normal);
    PutFloats(record + 12, p1);
    PutFloats(record + 24, p2);
    PutFloats(record + 36, p3);
    if (std::fwrite(record, 1, sizeof record, file_.Stream()) != sizeof record) {
        failed_ = true;
        return false;
    }
    ++count_;
    return true;
}

bool STLWriter::Close()
{
    if (!file_.IsOpen()) return false;
    unsigned char header[kHeaderBytes] = {};
    std::memcpy(header, "Rivelto Solid", 13);
    std::memcpy(header + 80, &count_, 4);
    if (!failed_ && (std::fseek(file_.Stream(), 0, SEEK_SET) != 0 ||
                     std::fwrite(header, 1, sizeof header, file_.Stream()) != sizeof header))
        failed_ = true;
    if (failed_) {
        file_.Discard();
        return false;
    }
    return file_.Commit();
}

}  // namespace rv
