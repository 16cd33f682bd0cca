#pragma once
// Typed binary streams whose byte transport is left to subclasses, with name
// tags: the CRC-32 of a name's bytes (from 0, no terminator) as a 4-byte
// value, which a reader compares with the names it expects. Values are
// little-endian: integers, floats and doubles 4, 4 and 8 bytes, 16-bit values
// 2 bytes, bools 1 byte (read as true when non-zero), strings a 4-byte count
// and the bytes. These streams keep no CRC of their own.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rv {

class binary_file_reader {
public:
    virtual ~binary_file_reader() = default;
    virtual void Close() {}
    // True while reading may go on.
    virtual bool Good() const = 0;
    // Copies up to count bytes into destination; returns how many it copied.
    virtual std::size_t ReadRaw(std::size_t count, void* destination) = 0;

    // Good, and ReadRaw copied all count bytes.
    bool ReadBytes(std::size_t count, void* destination);

    // One value each; false, with the value unchanged, when it cannot be read.
    bool Read(std::int32_t& value);
    bool Read(std::uint32_t& value);
    bool Read(float& value);
    bool Read(double& value);
    bool Read(unsigned char& value);
    bool Read(std::uint16_t& value);
    bool Read(bool& value);

    // n consecutive values as one ReadBytes; some may be written on false.
    bool ReadArray(std::int32_t* values, std::size_t n);
    bool ReadArray(float* values, std::size_t n);
    bool ReadArray(double* values, std::size_t n);
    bool ReadArray(unsigned char* values, std::size_t n);

    // A 4-byte count, then the bytes. The string grows only with bytes
    // actually read, so a damaged count fails at the end of the data; on
    // false it holds the bytes read so far.
    bool ReadString(std::string& value);

    // Reads 4 bytes: true when they were read and equal the tag of name.
    bool ExpectNameTag(const char* name);
    // Reads 4 bytes: true when they were read and equal value.
    bool ExpectTag(std::int32_t value);
    // Reads 4 bytes: the index of the first entry equal to them, else -1
    // (also when they cannot be read).
    int ReadTagIndex(std::initializer_list<std::int32_t> tags);
    int ReadNameTagIndex(std::initializer_list<const char*> names);
};

class binary_file_writer {
public:
    virtual ~binary_file_writer() = default;
    virtual void Close() {}
    // True while writing may go on.
    virtual bool Good() const = 0;
    // Takes up to count bytes from source; returns how many it took.
    virtual std::size_t WriteRaw(std::size_t count, const void* source) = 0;

    // Good, and WriteRaw took all count bytes.
    bool WriteBytes(std::size_t count, const void* source);

    bool Write(std::int32_t value);
    bool Write(std::uint32_t value);
    bool Write(float value);
    bool Write(double value);
    bool Write(unsigned char value);
    bool Write(std::uint16_t value);
    bool Write(bool value);
    // A C string would otherwise be written as a bool.
    bool Write(const char* value) = delete;

    bool WriteArray(const std::int32_t* values, std::size_t n);
    bool WriteArray(const float* values, std::size_t n);
    bool WriteArray(const double* values, std::size_t n);
    bool WriteArray(const unsigned char* values, std::size_t n);

    // The 4-byte count, then the bytes.
    bool WriteString(const std::string& value);
    // The tag of name.
    bool WriteNameTag(const char* name);
};

// The tag of a name: CRC-32 of its bytes from 0.
std::uint32_t NameTag(const char* name);

// A writer collecting the bytes in memory.
class binary_file_writer_string : public binary_file_writer {
public:
    void Close() override { closed_ = true; }
    bool Good() const override { return !closed_ && !failed_; }
    std::size_t WriteRaw(std::size_t count, const void* source) override;

    const std::string& GetBuffer() const { return buffer_; }

private:
    std::string buffer_;
    bool failed_ = false;
    bool closed_ = false;
};

// A reader over its own copy of a byte string.
class binary_file_reader_string : public binary_file_reader {
public:
    explicit binary_file_reader_string(const std::vector<unsigned char>& bytes);
    explicit binary_file_reader_string(const std::string& bytes);

    // Back to the start, and no longer good.
    void Close() override;
    // True while the position is before the end of the data and the reader
    // has not been closed.
    bool Good() const override { return !at_end_ && position_ < data_.size(); }
    // Copies count bytes, or only those that remain (then at the end).
    std::size_t ReadRaw(std::size_t count, void* destination) override;

private:
    std::vector<unsigned char> data_;
    std::size_t position_ = 0;
    bool at_end_ = false;
};

}  // namespace rv
