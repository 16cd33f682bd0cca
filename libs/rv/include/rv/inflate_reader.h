#pragma once
// A zlib stream inflated piece by piece as its reader asks for text, never
// more than a limit in all: the reading side of rv/deflate_writer.h.
#include <cstdint>
#include <functional>
#include <string>

#include <memory>

namespace rv {

class InflateReader {
public:
    // Gives up to room compressed bytes into buffer; 0 at their end.
    using Input = std::function<std::size_t(char* buffer, std::size_t room)>;

    InflateReader(Input input, std::uint64_t limit);
    ~InflateReader();
    InflateReader(const InflateReader&) = delete;
    InflateReader& operator=(const InflateReader&) = delete;

    // Up to room bytes of text into buffer; 0 once the stream ended or
    // failed (Failed tells which).
    std::size_t Read(char* buffer, std::size_t room);
    // Reads the rest of the stream, so that a damaged or cut end is found;
    // true when it ended properly within the limit.
    bool ReadToEnd();
    bool Failed() const { return failed_; }
    // The message for the user after a failure (as Decompress gives it).
    std::wstring Error() const;

private:
    struct Stream;
    Input input_;
    std::uint64_t limit_;
    std::uint64_t produced_ = 0;
    std::unique_ptr<Stream> stream_;
    bool ended_ = false;
    bool failed_ = false;
    bool overLimit_ = false;
};

}  // namespace rv
