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

// Raw deflate (no header) of text at the level into out, ended with a sync
// flush: the blocks stay open (not final) and the data ends on a byte
// boundary, so that another block's data can follow.
bool DeflateBlock(const std::string& text, int level, std::string& out)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&stream, static_cast<uLong>(text.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_SYNC_FLUSH);
    const bool ok = rc == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return ok;
}

}  // namespace

struct DeflateWriter::Block {
    std::string text;
    std::string deflated;
    std::uint32_t adler = 1;
    std::size_t size = 0;  // bytes of text
    bool ok = false;

    // The text is kept (its room serves the next piece made into it).
    void Deflate(int level)
    {
        size = text.size();
        adler = static_cast<std::uint32_t>(
            adler32(1, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
        ok = DeflateBlock(text, level, deflated);
    }

    // Deflated, or only counted when it will not be handed out.
    void DeflateOrCount(int level, bool onlyCount)
    {
        if (onlyCount) {
            size = text.size();
            ok = true;
        } else {
            Deflate(level);
        }
    }
};

int DeflateWriter::UsableCpuCount()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return std::max(1, CPU_COUNT(&cpus));
}

DeflateWriter::DeflateWriter(Output output, std::uint64_t limit, int workers, int level)
    : output_(std::move(output)), limit_(limit), workers_(std::max(1, workers)), level_(level), adler_(1)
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
    if (pending_.size() >= kBlockBytes) {
        QueueText(std::move(pending_));
        pending_.clear();
    }
}

void DeflateWriter::QueueText(std::string text)
{
    if (text.empty()) return;
    queue_.push_back(Block{std::move(text), {}, 1, 0, false});
    if (static_cast<int>(queue_.size()) >= 2 * workers_) FlushQueue();
}

void DeflateWriter::FlushQueue()
{
    if (queue_.empty()) return;
    if (!failed_ && !OverLimit()) {
        if (pool_ && queue_.size() > 1) {
            pool_->ParallelFor(
                static_cast<int>(queue_.size()),
                [this](int begin, int end) {
                    for (int i = begin; i < end; ++i) queue_[static_cast<std::size_t>(i)].Deflate(level_);
                },
                1);
        } else {
            for (Block& block : queue_) block.Deflate(level_);
        }
        EmitHeader();
        for (Block& block : queue_) {
            if (!block.ok) failed_ = true;
            Emit(block.deflated.data(), block.deflated.size());
            adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, block.adler, static_cast<z_off_t>(block.size)));
        }
    }
    queue_.clear();
}

void DeflateWriter::TakeBlock(const Block& block)
{
    textBytes_ += block.size;
    if (failed_ || OverLimit()) return;
    EmitHeader();
    if (!block.ok) failed_ = true;
    Emit(block.deflated.data(), block.deflated.size());
    adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, block.adler, static_cast<z_off_t>(block.size)));
}

void DeflateWriter::WritePieces(int count, const std::function<void(int, std::string&)>& make)
{
    if (!pending_.empty()) {
        QueueText(std::move(pending_));
        pending_.clear();
    }
    FlushQueue();
    if (!pool_ || count < 2) {
        Block block;
        for (int i = 0; i < count; ++i) {
            block.text.clear();
            make(i, block.text);
            block.DeflateOrCount(level_, failed_ || textBytes_ + block.text.size() > limit_);
            TakeBlock(block);
        }
        return;
    }
    // Each piece is made and deflated by one job, at most two a worker in
    // flight, and handed out in order as soon as it and those before it are
    // done: no worker waits for a whole batch. Once the text is past the
    // limit (or the output failed) pieces are only made, to be counted.
    struct Slot {
        Block block;
        bool done = false;
        std::exception_ptr error;
    };
    const int window = 2 * workers_;
    std::vector<Slot> slots(static_cast<std::size_t>(window));
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<bool> onlyCount{failed_ || OverLimit()};
    const auto start = [&](int piece) {
        Slot& slot = slots[static_cast<std::size_t>(piece % window)];
        slot.done = false;
        pool_->AddJob([&, piece] {
            Slot& mine = slots[static_cast<std::size_t>(piece % window)];
            try {
                mine.block.text.clear();
                make(piece, mine.block.text);
                mine.block.DeflateOrCount(level_, onlyCount);
            } catch (...) {
                mine.error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                mine.done = true;
            }
            ready.notify_all();
        });
    };
    int started = 0;
    while (started < std::min(count, window)) start(started++);
    std::exception_ptr error;
    for (int next = 0; next < started; ++next) {
        Slot& slot = slots[static_cast<std::size_t>(next % window)];
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&slot] { return slot.done; });
        }
        if (slot.error && !error) error = slot.error;
        if (!error) TakeBlock(slot.block);
        if (failed_ || OverLimit()) onlyCount = true;
        if (!error && started < count) start(started++);
    }
    if (error) std::rethrow_exception(error);
}

bool DeflateWriter::Finish()
{
    if (!pending_.empty()) {
        QueueText(std::move(pending_));
        pending_.clear();
    }
    FlushQueue();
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
