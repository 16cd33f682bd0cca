#include "rv/deflate_writer.h"

#include <zlib.h>

#include <sched.h>

#include <algorithm>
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

    void Deflate(int level)
    {
        size = text.size();
        adler = static_cast<std::uint32_t>(
            adler32(1, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
        ok = DeflateBlock(text, level, deflated);
        std::string().swap(text);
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

void DeflateWriter::WritePieces(int count, const std::function<void(int, std::string&)>& make)
{
    if (!pending_.empty()) {
        QueueText(std::move(pending_));
        pending_.clear();
    }
    FlushQueue();
    const int batch = 2 * workers_;
    for (int first = 0; first < count; first += batch) {
        const int n = std::min(batch, count - first);
        std::vector<std::string> texts(static_cast<std::size_t>(n));
        const auto makeSome = [&](int begin, int end) {
            for (int i = begin; i < end; ++i) make(first + i, texts[static_cast<std::size_t>(i)]);
        };
        if (pool_ && n > 1) pool_->ParallelFor(n, makeSome, 1);
        else makeSome(0, n);
        for (std::string& text : texts) {
            textBytes_ += text.size();
            if (OverLimit()) continue;
            queue_.push_back(Block{std::move(text), {}, 1, 0, false});
        }
        FlushQueue();
    }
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
