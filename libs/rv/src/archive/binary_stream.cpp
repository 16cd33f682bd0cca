#include "rv/binary_stream.h"

#include "archive/typed_bytes.h"
#include "rv/crc32.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "streams store values in memory order");

namespace rv {

using archive_detail::ReadInPieces;
using archive_detail::ReadValue;
using archive_detail::ReadValues;
using archive_detail::WriteValues;

std::uint32_t NameTag(const char* name)
{
    std::uint32_t crc = 0;
    return Crc32Update(crc, name, std::strlen(name));
}

bool binary_file_reader::ReadBytes(std::size_t count, void* destination)
{
    return Good() && ReadRaw(count, destination) == count;
}

bool binary_file_reader::Read(std::int32_t& value) { return ReadValue(*this, value); }
bool binary_file_reader::Read(std::uint32_t& value) { return ReadValue(*this, value); }
bool binary_file_reader::Read(float& value) { return ReadValue(*this, value); }
bool binary_file_reader::Read(double& value) { return ReadValue(*this, value); }
bool binary_file_reader::Read(unsigned char& value) { return ReadValue(*this, value); }
bool binary_file_reader::Read(std::uint16_t& value) { return ReadValue(*this, value); }

bool binary_file_reader::Read(bool& value)
{
    unsigned char stored = 0;
    if (!Read(stored)) return false;
    value = stored != 0;
    return true;
}

bool binary_file_reader::ReadArray(std::int32_t* values, std::size_t n) { return ReadValues(*this, values, n); }
bool binary_file_reader::ReadArray(float* values, std::size_t n) { return ReadValues(*this, values, n); }
bool binary_file_reader::ReadArray(double* values, std::size_t n) { return ReadValues(*this, values, n); }
bool binary_file_reader::ReadArray(unsigned char* values, std::size_t n) { return ReadValues(*this, values, n); }

bool binary_file_reader::ReadString(std::string& value)
{
    std::uint32_t count = 0;
    if (!Read(count)) return false;
    value.clear();
    return ReadInPieces(value, count,
                        [this](std::size_t n, char* destination) { return Good() ? ReadRaw(n, destination) : 0; });
}

bool binary_file_reader::ExpectNameTag(const char* name)
{
    std::uint32_t stored = 0;
    return Read(stored) && stored == NameTag(name);
}

bool binary_file_reader::ExpectTag(std::int32_t value)
{
    std::int32_t stored = 0;
    return Read(stored) && stored == value;
}

int binary_file_reader::ReadTagIndex(std::initializer_list<std::int32_t> tags)
{
    std::int32_t stored = 0;
    if (!Read(stored)) return -1;
    int index = 0;
    for (std::int32_t tag : tags) {
        if (tag == stored) return index;
        ++index;
    }
    return -1;
}

int binary_file_reader::ReadNameTagIndex(std::initializer_list<const char*> names)
{
    std::uint32_t stored = 0;
    if (!Read(stored)) return -1;
    int index = 0;
    for (const char* name : names) {
        if (NameTag(name) == stored) return index;
        ++index;
    }
    return -1;
}

bool binary_file_writer::WriteBytes(std::size_t count, const void* source)
{
    return Good() && WriteRaw(count, source) == count;
}

bool binary_file_writer::Write(std::int32_t value) { return WriteBytes(sizeof value, &value); }
bool binary_file_writer::Write(std::uint32_t value) { return WriteBytes(sizeof value, &value); }
bool binary_file_writer::Write(float value) { return WriteBytes(sizeof value, &value); }
bool binary_file_writer::Write(double value) { return WriteBytes(sizeof value, &value); }
bool binary_file_writer::Write(unsigned char value) { return WriteBytes(sizeof value, &value); }
bool binary_file_writer::Write(std::uint16_t value) { return WriteBytes(sizeof value, &value); }
bool binary_file_writer::Write(bool value) { return Write(static_cast<unsigned char>(value ? 1 : 0)); }

bool binary_file_writer::WriteArray(const std::int32_t* values, std::size_t n) { return WriteValues(*this, values, n); }
bool binary_file_writer::WriteArray(const float* values, std::size_t n) { return WriteValues(*this, values, n); }
bool binary_file_writer::WriteArray(const double* values, std::size_t n) { return WriteValues(*this, values, n); }
bool binary_file_writer::WriteArray(const unsigned char* values, std::size_t n) { return WriteValues(*this, values, n); }

bool binary_file_writer::WriteString(const std::string& value)
{
    return Write(static_cast<std::uint32_t>(value.size())) && WriteBytes(value.size(), value.data());
}

bool binary_file_writer::WriteNameTag(const char* name)
{
    return Write(NameTag(name));
}

std::size_t binary_file_writer_string::WriteRaw(std::size_t count, const void* source)
{
    if (count > 0) buffer_.append(static_cast<const char*>(source), count);
    return count;
}

binary_file_reader_string::binary_file_reader_string(const std::vector<unsigned char>& bytes) : data_(bytes) {}

binary_file_reader_string::binary_file_reader_string(const std::string& bytes) : data_(bytes.begin(), bytes.end())
{
}

void binary_file_reader_string::Close()
{
    position_ = 0;
    at_end_ = true;
}

std::size_t binary_file_reader_string::ReadRaw(std::size_t count, void* destination)
{
    const std::size_t left = data_.size() - std::min(position_, data_.size());
    std::size_t copied = count;
    if (left < count) {
        copied = left;
        at_end_ = true;
    }
    if (copied > 0) std::memcpy(destination, data_.data() + position_, copied);
    position_ += copied;
    return copied;
}

}  // namespace rv
