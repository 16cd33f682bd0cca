#include "rv/archive.h"

namespace rv {

archive_out& operator<<(archive_out& ar, std::int32_t value)
{
    ar.WriteInt(value);
    return ar;
}

archive_out& operator<<(archive_out& ar, std::uint32_t value)
{
    ar.WriteInt2(value);
    return ar;
}

archive_out& operator<<(archive_out& ar, bool value)
{
    ar.WriteInt(value ? 1 : 0);
    return ar;
}

archive_out& operator<<(archive_out& ar, float value)
{
    ar.WriteFloat(value);
    return ar;
}

archive_out& operator<<(archive_out& ar, double value)
{
    ar.WriteDouble(value);
    return ar;
}

archive_out& operator<<(archive_out& ar, unsigned char value)
{
    ar.WriteByte(value);
    return ar;
}

archive_out& operator<<(archive_out& ar, const std::string& value)
{
    ar.WriteInt(static_cast<std::int32_t>(value.size()));
    for (char c : value) ar.WriteByte(static_cast<unsigned char>(c));
    return ar;
}

archive_in& operator>>(archive_in& ar, std::int32_t& value)
{
    ar.ReadInt(value);
    return ar;
}

archive_in& operator>>(archive_in& ar, std::uint32_t& value)
{
    ar.ReadInt2(value);
    return ar;
}

archive_in& operator>>(archive_in& ar, bool& value)
{
    std::int32_t stored = 0;
    if (ar.ReadInt(stored)) value = stored != 0;
    return ar;
}

archive_in& operator>>(archive_in& ar, float& value)
{
    ar.ReadFloat(value);
    return ar;
}

archive_in& operator>>(archive_in& ar, double& value)
{
    ar.ReadDouble(value);
    return ar;
}

archive_in& operator>>(archive_in& ar, unsigned char& value)
{
    ar.ReadByte(value);
    return ar;
}

archive_in& operator>>(archive_in& ar, std::string& value)
{
    // The length is taken as unsigned: a damaged negative one is a length
    // beyond the data, which the loop below runs into and stops at. Nothing
    // is reserved ahead of the bytes actually read.
    std::int32_t stored = 0;
    ar.ReadInt(stored);
    if (!ar.Good()) return ar;
    const auto length = static_cast<std::uint32_t>(stored);
    value.clear();
    unsigned char byte = 0;
    for (std::uint32_t i = 0; i < length && ar.ReadByte(byte); ++i) value += static_cast<char>(byte);
    return ar;
}

}  // namespace rv
