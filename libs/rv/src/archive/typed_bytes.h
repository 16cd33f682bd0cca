#pragma once
// Typed values and chunked strings over a stream's ReadBytes and WriteBytes,
// written once for the binary streams and archives. Values are copied in
// memory order. Internal to the library.
#include <algorithm>
#include <cstddef>
#include <limits>

namespace rv::archive_detail {

// One value through stream.ReadBytes; on false the value is unchanged.
template <class T, class Stream>
bool ReadValue(Stream& stream, T& value)
{
    T read;
    if (!stream.ReadBytes(sizeof read, &read)) return false;
    value = read;
    return true;
}

// n consecutive values as one ReadBytes or WriteBytes; false, with nothing
// read or written, when n values would not fit in the address space.
template <class T, class Stream>
bool ReadValues(Stream& stream, T* values, std::size_t n)
{
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
    return stream.ReadBytes(n * sizeof(T), values);
}

template <class T, class Stream>
bool WriteValues(Stream& stream, const T* values, std::size_t n)
{
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
    return stream.WriteBytes(n * sizeof(T), values);
}

// Appends count elements to text in pieces of at most 64 KiB:
// readSome(n, destination) reads up to n elements and returns how many it
// read, and the text keeps only those, so a damaged count fails at the end
// of the data without a huge allocation. False at the first short piece.
template <class Text, class ReadSome>
bool ReadInPieces(Text& text, std::size_t count, ReadSome readSome)
{
    constexpr std::size_t piece = 64 * 1024 / sizeof(typename Text::value_type);
    std::size_t left = count;
    while (left > 0) {
        const std::size_t n = std::min(left, piece);
        const std::size_t had = text.size();
        text.resize(had + n);
        const std::size_t got = readSome(n, text.data() + had);
        text.resize(had + got);
        if (got < n) return false;
        left -= n;
    }
    return true;
}

}  // namespace rv::archive_detail
