#include "rv/deflate_writer.h"

#include <zlib.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "rv/thread_pool.h"

namespace rv {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Raw deflate (no header) of text at the level into the first `size` bytes
// of out, ended with a sync flush: the blocks stay open (not final) and the
// data ends on a byte boundary, so that another block's data can follow.
// out only grows: the room of one block serves the next.
bool DeflateBlock(const std::string& text, int level, std::string& out, std::size_t& size)
{
    size = 0;
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    const std::size_t room = deflateBound(&stream, static_cast<uLong>(text.size())) + 16;
    if (out.size() < room) out.resize(room);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_SYNC_FLUSH);
    const bool ok = rc == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    size = out.size() - stream.avail_out;
    deflateEnd(&stream);
    return ok;
}

}  // namespace

struct DeflateWriter::Block {
    std::string text;
    std::string deflated;  // its first deflatedSize bytes
    std::size_t deflatedSize = 0;
    std::uint32_t adler = 1;
    std::size_t size = 0;  // bytes of text
    bool ok = false;
    bool piece = false;  // made by WritePieces: its text is counted when taken

    // Deflated, or only counted when it will not be handed out. The text is
    // kept (its room serves the next block made in it).
    void DeflateOrCount(int level, bool onlyCount)
    {
        size = text.size();
        deflatedSize = 0;
        ok = true;
        if (onlyCount) return;
        adler = static_cast<std::uint32_t>(
            adler32(1, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
        ok = DeflateBlock(text, level, deflated, deflatedSize);
    }
};

struct DeflateWriter::Slot {
    Block block;
    bool done = true;  // under mutex_
    std::exception_ptr error;
};

int DeflateWriter::UsableCpuCount()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return std::max(1, CPU_COUNT(&cpus));
}

DeflateWriter::DeflateWriter(Output output, std::uint64_t limit, int workers, int level)
    : output_(std::move(output)), limit_(limit), workers_(std::max(1, workers)), level_(level), adler_(1),
      slots_(static_cast<std::size_t>(workers_ > 1 ? 2 * workers_ : 1))
{
    if (workers_ > 1) pool_ = std::make_unique<ThreadPool>(workers_);
}

DeflateWriter::~DeflateWriter() = default;

void DeflateWriter::EmitHeader()
{
    if (started_) return;
    started_ = true;
    // CMF: deflate with a 32 KiB window. FLG: the level's class (0 fastest
    // to 3 smallest, as zlib gives it) and the check bits that make the two
    // bytes a multiple of 31.
    const unsigned cmf = 0x78;
    const unsigned levelClass = level_ >= 7 ? 3 : level_ == 6 ? 2 : level_ >= 2 ? 1 : 0;
    unsigned flg = levelClass << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    const char header[2] = {static_cast<char>(cmf), static_cast<char>(flg)};
    Emit(header, 2);
}

void DeflateWriter::Emit(const char* bytes, std::size_t size)
{
    if (failed_ || size == 0) return;
    if (!output_(bytes, size)) failed_ = true;
}

void DeflateWriter::Write(std::string_view text)
{
    textBytes_ += text.size();
    if (OverLimit() || failed_) return;
    pending_.append(text);
    if (pending_.size() >= kBlockBytes) StartPending();
}

DeflateWriter::Slot& DeflateWriter::NextSlot()
{
    if (begun_ - taken_ == slots_.size()) TakeOldest();
    return slots_[begun_ % slots_.size()];
}

void DeflateWriter::StartPending()
{
    if (pending_.empty()) return;
    Slot& slot = NextSlot();
    slot.block.text.swap(pending_);
    pending_.clear();
    Start(slot, nullptr);
}

void DeflateWriter::Start(Slot& slot, std::function<void(std::string&)> make)
{
    slot.block.piece = make != nullptr;
    ++begun_;
    const auto run = [this, &slot, make = std::move(make)] {
        try {
            if (make) {
                slot.block.text.clear();
                make(slot.block.text);
            }
            slot.block.DeflateOrCount(level_, onlyCount_);
        } catch (...) {
            slot.error = std::current_exception();
        }
    };
    if (!pool_) {
        run();
        TakeOldest();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.done = false;
    }
    pool_->AddJob([this, &slot, run] {
        run();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slot.done = true;
        }
        ready_.notify_all();
    });
}

void DeflateWriter::TakeOldest()
{
    Slot& slot = slots_[taken_ % slots_.size()];
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&slot] { return slot.done; });
    }
    ++taken_;
    if (slot.error) {
        if (!error_) error_ = slot.error;
        slot.error = nullptr;
    } else if (!error_) {
        TakeBlock(slot.block);
    }
    if (failed_ || OverLimit()) onlyCount_ = true;
}

void DeflateWriter::Drain()
{
    while (taken_ < begun_) TakeOldest();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void DeflateWriter::TakeBlock(const Block& block)
{
    if (block.piece) textBytes_ += block.size;
    if (failed_ || OverLimit()) return;
    EmitHeader();
    if (!block.ok) failed_ = true;
    Emit(block.deflated.data(), block.deflatedSize);
    adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, block.adler, static_cast<z_off_t>(block.size)));
}

void DeflateWriter::WritePieces(int count, const std::function<void(int, std::string&)>& make)
{
    StartPending();
    if (failed_ || OverLimit()) onlyCount_ = true;
    // Once the text is past the limit (or the output failed) pieces are
    // only made, to be counted.
    try {
        for (int i = 0; i < count && !error_; ++i)
            Start(NextSlot(), [&make, i](std::string& out) { make(i, out); });
    } catch (...) {
        // make lives only as long as this call: its jobs end first.
        while (taken_ < begun_) {
            Slot& slot = slots_[taken_++ % slots_.size()];
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&slot] { return slot.done; });
        }
        throw;
    }
    Drain();
}

bool DeflateWriter::Finish()
{
    StartPending();
    Drain();
    if (failed_ || OverLimit()) return false;
    EmitHeader();
    // A last, empty, final block with fixed codes, then the Adler-32 of the
    // whole text, most significant byte first.
    const char end[2] = {0x03, 0x00};
    Emit(end, 2);
    const char trailer[4] = {static_cast<char>(adler_ >> 24), static_cast<char>(adler_ >> 16),
                             static_cast<char>(adler_ >> 8), static_cast<char>(adler_)};
    Emit(trailer, 4);
    return !failed_;
}

}  // namespace rv
