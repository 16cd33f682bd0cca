#include "rv/archive.h"

#include "archive/typed_bytes.h"
#include "rv/crc32.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "archives store values in memory order");

namespace rv {

using archive_detail::ReadValue;

archive_buffer_out::archive_buffer_out(std::size_t reserve_bytes)
{
    buffer_.reserve(reserve_bytes);
}

bool archive_buffer_out::WriteBytes(std::size_t count, const void* bytes)
{
    if (count == 0) return true;
    buffer_.append(static_cast<const char*>(bytes), count);
    Crc32Update(crc_, bytes, count);
    return true;
}

bool archive_buffer_out::WriteByte(unsigned char value)
{
    return WriteBytes(1, &value);
}

bool archive_buffer_out::WriteInt(std::int32_t value)
{
    return WriteBytes(sizeof value, &value);
}

bool archive_buffer_out::WriteInt2(std::uint32_t value)
{
    return WriteBytes(sizeof value, &value);
}

bool archive_buffer_out::WriteFloat(float value)
{
    return WriteBytes(sizeof value, &value);
}

bool archive_buffer_out::WriteDouble(double value)
{
    return WriteBytes(sizeof value, &value);
}

bool archive_buffer_out::WriteString(const std::string& value)
{
    WriteInt(static_cast<std::int32_t>(value.size()));
    return WriteBytes(value.size(), value.data());
}

bool archive_buffer_out::WriteCRC()
{
    return WriteInt(static_cast<std::int32_t>(crc_));
}

archive_buffer_in::archive_buffer_in(const void* bytes, std::size_t length)
    : buffer_(static_cast<const char*>(bytes), length)
{
}

archive_buffer_in::archive_buffer_in(const std::string& bytes) : buffer_(bytes) {}

bool archive_buffer_in::ReadBytes(std::size_t count, void* bytes)
{
    const std::size_t available = Remaining();
    const std::size_t copied = std::min(count, available);
    if (copied > 0) {
        std::memcpy(bytes, buffer_.data() + position_, copied);
        Crc32Update(crc_, bytes, copied);
    }
    position_ += copied;
    // A read that ran out of data leaves the position past the end for good.
    if (copied < count) position_ = buffer_.size() + 1;
    return Good();
}

bool archive_buffer_in::ReadByte(unsigned char& value)
{
    return ReadValue(*this, value);
}

bool archive_buffer_in::ReadInt(std::int32_t& value)
{
    return ReadValue(*this, value);
}

bool archive_buffer_in::ReadInt2(std::uint32_t& value)
{
    return ReadValue(*this, value);
}

bool archive_buffer_in::ReadFloat(float& value)
{
    return ReadValue(*this, value);
}

bool archive_buffer_in::ReadDouble(double& value)
{
    return ReadValue(*this, value);
}

bool archive_buffer_in::ReadString(std::string& value)
{
    std::uint32_t length = 0;
    if (!ReadInt2(length)) return false;
    value.clear();
    // Bounded by the data that remains: a damaged length reads what is
    // there, runs past the end and fails.
    const std::size_t present = std::min<std::size_t>(length, Remaining());
    value.resize(present);
    ReadBytes(present, value.data());
    if (present < length) position_ = buffer_.size() + 1;
    return Good();
}

bool archive_buffer_in::CheckCRC()
{
    const std::uint32_t expected = crc_;
    std::uint32_t stored = 0;
    return ReadInt2(stored) && stored == expected;
}

}  // namespace rv
