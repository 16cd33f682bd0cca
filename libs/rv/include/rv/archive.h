#pragma once
// Binary archives for geometry records: typed values in little-endian order
// with a running CRC-32 over every byte written or read, and a CRC record
// that closes a record. The stream operators chain and do not report
// failure: a reader asks Good after a record.
#include <cstddef>
#include <cstdint>
#include <string>

namespace rv {

class archive_out {
public:
    virtual ~archive_out() = default;
    // True while writing may go on.
    virtual bool Good() const = 0;
    virtual bool WriteByte(unsigned char value) = 0;
    // A signed 32-bit integer, 4 bytes.
    virtual bool WriteInt(std::int32_t value) = 0;
    // An unsigned 32-bit integer (counts, indices), 4 bytes.
    virtual bool WriteInt2(std::uint32_t value) = 0;
    virtual bool WriteFloat(float value) = 0;    // IEEE 754 binary32
    virtual bool WriteDouble(double value) = 0;  // IEEE 754 binary64
    // A 4-byte count, then the bytes; no terminator.
    virtual bool WriteString(const std::string& value) = 0;
    // count raw bytes.
    virtual bool WriteBytes(std::size_t count, const void* bytes) = 0;
    // The running CRC-32 of every byte before it, as a 4-byte value.
    virtual bool WriteCRC() = 0;
};

class archive_in {
public:
    virtual ~archive_in() = default;
    // True until a read has run past the end of the data.
    virtual bool Good() const = 0;
    // Each read is true when the whole value was read; on false the
    // destination is unchanged.
    virtual bool ReadByte(unsigned char& value) = 0;
    virtual bool ReadInt(std::int32_t& value) = 0;
    virtual bool ReadInt2(std::uint32_t& value) = 0;
    virtual bool ReadFloat(float& value) = 0;
    virtual bool ReadDouble(double& value) = 0;
    virtual bool ReadString(std::string& value) = 0;
    // count raw bytes; on false some of them may have been copied.
    virtual bool ReadBytes(std::size_t count, void* bytes) = 0;
    // Reads a 4-byte value: true when it was read and equals the running
    // CRC-32 as it stood before it.
    virtual bool CheckCRC() = 0;
};

// Writing: int WriteInt; bool WriteInt of 1 or 0; unsigned WriteInt2; float,
// double and byte their own writes; a string WriteInt of its length, then
// WriteByte per byte.
archive_out& operator<<(archive_out& ar, std::int32_t value);
archive_out& operator<<(archive_out& ar, std::uint32_t value);
archive_out& operator<<(archive_out& ar, bool value);
archive_out& operator<<(archive_out& ar, float value);
archive_out& operator<<(archive_out& ar, double value);
archive_out& operator<<(archive_out& ar, unsigned char value);
archive_out& operator<<(archive_out& ar, const std::string& value);
// A C string would otherwise be written as a bool.
archive_out& operator<<(archive_out& ar, const char* value) = delete;

// Reading: the counterparts; a bool is true when its int is non-zero. A
// failed read leaves the variable unchanged. A string reads its length; when
// the archive is then not good the string is unchanged, else it is emptied
// and filled byte by byte until the length is reached or a read fails (a
// damaged length therefore runs into the end of the data, never into a huge
// allocation).
archive_in& operator>>(archive_in& ar, std::int32_t& value);
archive_in& operator>>(archive_in& ar, std::uint32_t& value);
archive_in& operator>>(archive_in& ar, bool& value);
archive_in& operator>>(archive_in& ar, float& value);
archive_in& operator>>(archive_in& ar, double& value);
archive_in& operator>>(archive_in& ar, unsigned char& value);
archive_in& operator>>(archive_in& ar, std::string& value);

// An output archive appending to a byte string in memory; always good.
class archive_buffer_out : public archive_out {
public:
    archive_buffer_out() = default;
    // Reserves room for reserve_bytes bytes.
    explicit archive_buffer_out(std::size_t reserve_bytes);

    bool Good() const override { return true; }
    bool WriteByte(unsigned char value) override;
    bool WriteInt(std::int32_t value) override;
    bool WriteInt2(std::uint32_t value) override;
    bool WriteFloat(float value) override;
    bool WriteDouble(double value) override;
    bool WriteString(const std::string& value) override;
    bool WriteBytes(std::size_t count, const void* bytes) override;
    bool WriteCRC() override;

    const std::string& GetBuffer() const { return buffer_; }
    std::uint32_t GetCRC() const { return crc_; }

private:
    std::string buffer_;
    std::uint32_t crc_ = 0;
};

// An input archive over its own copy of a byte string.
class archive_buffer_in : public archive_in {
public:
    archive_buffer_in(const void* bytes, std::size_t length);
    explicit archive_buffer_in(const std::string& bytes);

    bool Good() const override { return position_ <= buffer_.size(); }
    bool ReadByte(unsigned char& value) override;
    bool ReadInt(std::int32_t& value) override;
    bool ReadInt2(std::uint32_t& value) override;
    bool ReadFloat(float& value) override;
    bool ReadDouble(double& value) override;
    // A 4-byte count (ReadInt2), then the bytes; false when the count cannot
    // be read (string unchanged) or the data ends first (the string keeps the
    // bytes read). Never reserves more than the bytes that remain.
    bool ReadString(std::string& value) override;
    // Copies what remains up to count; when that is less than count the
    // archive is no longer good. Returns Good.
    bool ReadBytes(std::size_t count, void* bytes) override;
    bool CheckCRC() override;

    std::uint32_t GetCRC() const { return crc_; }
    // Bytes not yet read.
    std::size_t Remaining() const { return Good() ? buffer_.size() - position_ : 0; }

private:
    std::string buffer_;
    std::uint64_t position_ = 0;
    std::uint32_t crc_ = 0;
};

}  // namespace rv
