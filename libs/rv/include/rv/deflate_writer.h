#pragma once
// A zlib stream (RFC 1950) made from text as it is
// written, without ever holding the whole text: the text is cut into blocks
// of about 1 MiB, each deflated on its own (on several threads at once) and
// ended on a byte boundary, and the blocks are joined into one stream with
// one Adler-32. Inflated it gives the text written; its bytes differ from
// Compress's for the same text (each block starts without the window of the
// one before), by a few hundred bytes a block.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rv/json_text.h"

namespace rv {

class ThreadPool;

class DeflateWriter : public json_text::Sink {
public:
    // Takes the compressed bytes in order; false stops the stream (Finish
    // then fails).
    using Output = std::function<bool(const char* bytes, std::size_t size)>;

    // At most limit bytes of text are compressed: past it the writer only
    // counts them, and Finish fails. workers: threads that deflate blocks
    // (below 2: the calling thread alone). level: zlib's 1 (fastest) to 9
    // (smallest).
    DeflateWriter(Output output, std::uint64_t limit, int workers, int level);
    ~DeflateWriter() override;
    DeflateWriter(const DeflateWriter&) = delete;
    DeflateWriter& operator=(const DeflateWriter&) = delete;

    void Write(std::string_view text) override;
    // Pieces made and deflated on the workers, a batch at a time, each piece
    // a block of its own: make them about a block long.
    void WritePieces(int count, const std::function<void(int, std::string&)>& make) override;

    // Ends the stream. False when the text passed the limit, zlib failed or
    // the output refused bytes; the output may then have had part of a
    // stream.
    bool Finish();

    // Bytes of text written so far, those past the limit included.
    std::uint64_t TextBytes() const { return textBytes_; }
    bool OverLimit() const { return textBytes_ > limit_; }

    // Threads the process may run on (its CPU affinity), at least 1.
    static int UsableCpuCount();

private:
    struct Block;
    // Deflates the queued blocks (in parallel) and hands them out in order.
    void FlushQueue();
    void QueueText(std::string text);
    void Emit(const char* bytes, std::size_t size);
    void EmitHeader();
    // Counts a block made and deflated, and hands it out unless the text is
    // past the limit or the output failed.
    void TakeBlock(const Block& block);

    Output output_;
    std::uint64_t limit_;
    std::uint64_t textBytes_ = 0;
    std::unique_ptr<ThreadPool> pool_;
    int workers_;
    int level_;
    std::string pending_;        // text not yet in a block
    std::vector<Block> queue_;   // blocks waiting to be deflated
    std::uint32_t adler_;
    bool failed_ = false;
    bool started_ = false;
};

}  // namespace rv
