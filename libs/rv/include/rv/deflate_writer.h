#pragma once
// A zlib stream (RFC 1950) made from text as it is
// written, without ever holding the whole text: the text is cut into blocks
// of about 1 MiB, each deflated on its own (on several threads at once, at
// most two blocks a thread in flight) and
// ended on a byte boundary, and the blocks are joined into one stream with
// one Adler-32. Inflated it gives the text written; its bytes differ from
// Compress's for the same text (each block starts without the window of the
// one before), by a few hundred bytes a block.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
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
    struct Slot;
    // The slot of the next block, the oldest one in flight taken out first
    // when every slot is busy.
    Slot& NextSlot();
    // Starts the block of slot on a worker (on the calling thread without
    // workers): make, when given, makes its text, which is then deflated.
    void Start(Slot& slot, std::function<void(std::string&)> make);
    // The text written so far as a block of its own.
    void StartPending();
    // Waits for the oldest block in flight and hands it out.
    void TakeOldest();
    // Takes out every block in flight, then rethrows the first exception a
    // make threw.
    void Drain();
    void Emit(const char* bytes, std::size_t size);
    void EmitHeader();
    // Hands a block out in order unless the text is past the limit or the
    // output failed; a piece's text is counted here.
    void TakeBlock(const Block& block);

    Output output_;
    std::uint64_t limit_;
    std::uint64_t textBytes_ = 0;
    int workers_;
    int level_;
    std::string pending_;  // text not yet in a block
    std::uint32_t adler_;
    bool failed_ = false;
    bool started_ = false;
    // Blocks in flight, in a ring of two a worker: each is made and deflated
    // by one job and handed out in order as soon as it and those before it
    // are done, so that no text waits for a batch.
    std::vector<Slot> slots_;
    std::size_t begun_ = 0;  // blocks started
    std::size_t taken_ = 0;  // blocks taken out
    std::mutex mutex_;
    std::condition_variable ready_;
    std::atomic<bool> onlyCount_{false};  // past the limit or failed: blocks are only counted
    std::exception_ptr error_;            // the first a make threw
    std::unique_ptr<ThreadPool> pool_;    // last: its jobs finish before the rest goes
};

}  // namespace rv
