// Text streamed through the block-parallel deflater and read back through
// the piecewise inflater and the JSON window: the stream is one zlib stream
// that any inflater reads, whatever the blocks and threads; a damaged, cut
// or oversized stream is refused; and values read a byte at a time through
// the window come out as json_value::Parse makes them.
#include "rv/deflate_writer.h"
#include "rv/inflate_reader.h"
#include "rv/json_text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "rv/compress.h"
#include "rv/json_value.h"
#include "rv/pointf.h"

namespace json_text_stream_test {

namespace {

// Text like a mesh's: points in the pretty layout, with a few digits that
// change, some megabytes of it.
std::string MeshLikeText(std::size_t bytes)
{
    // Builds the same text on each run: the generator starts from a fixed seed, and its unsigned
    // arithmetic wraps around by definition instead of overflowing.
    std::string text;
    unsigned seed = 12345;
    while (text.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        // The division by 7.0 gives x a fraction with six decimals, for instance 7.142857 for a
        // remainder of 50, while y is a whole number below 977.
        text += "{\n\t\t\t\"x\":" + std::to_string(seed % 100000 / 7.0) + ",\n\t\t\t\"y\":" +
                std::to_string(seed % 977) + "\n\t\t\t}\n,";
    }
    // The cut may fall in the middle of a point, so the result is not a complete JSON text; it
    // serves only as bytes to compress and compare.
    text.resize(bytes);
    return text;
}

// Deflates the text in one of two ways: with Write calls of piece bytes in order, or with
// WritePieces, whose callback makes piece i by itself. The text's own size is the limit, so each
// case runs right up to it.
std::string Deflated(const std::string& text, int workers, std::size_t piece, bool inPieces)
{
    // Declared before the writer, and so destroyed after it, because the sink keeps a reference to
    // it.
    std::string out;
    rv::DeflateWriter writer(
        [&out](const char* bytes, std::size_t size) {
            // Appends in the order of the calls, so the stream is only right if the writer hands
            // over finished blocks in text order, whichever thread finishes first.
            out.append(bytes, size);
            return true;
        },
        text.size(), workers, 6);
    if (inPieces) {
        // Rounds up so that a shorter last piece is counted: 2097229 bytes in pieces of 700001
        // give three, the last with 697227 bytes.
        const int count = static_cast<int>((text.size() + piece - 1) / piece);
        writer.WritePieces(count, [&](int i, std::string& made) {
            // May run on several threads at once. It only reads the shared text and writes the
            // string it was given, so it needs no lock.
            made = text.substr(static_cast<std::size_t>(i) * piece, piece);
        });
    } else {
        for (std::size_t at = 0; at < text.size(); at += piece) writer.Write(std::string_view(text).substr(at, piece));
    }
    // Must come before out is used: a zlib stream ends with a checksum of the whole text, which is
    // not known earlier.
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(writer.TextBytes(), text.size());
    return out;
}

TEST(DeflateWriter, GivesOneZlibStreamOfTheTextWhateverTheBlocksAndThreads)
{
    // The extra 77 bytes and the odd sizes of the writes keep the ends of text, writes and pieces
    // away from round block borders.
    const std::string big = MeshLikeText((std::size_t{2} << 20) + 77);
    const struct {
        const char* what;
        std::string text;
        int workers;
        std::size_t piece;
        bool inPieces;
    } cases[] = {
        {"nothing", "", 4, 100, false},
        {"one byte", "{", 1, 1, false},
        {"megabytes in odd writes, one thread", big, 1, 333331, false},
        {"megabytes in odd writes, four threads", big, 4, 333331, false},
        {"megabytes in pieces made on four threads", big, 4, 700001, true},
        {"pieces of one byte", big.substr(0, 200), 3, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stream = Deflated(c.text, c.workers, c.piece, c.inPieces);
        std::string inflated;
        ASSERT_TRUE(Decompress(stream, inflated)) << "zlib's own inflater must take it whole";
        EXPECT_TRUE(inflated == c.text);
    }
}

TEST(DeflateWriter, APieceThatCannotBeMadeStopsTheWritingWithItsErrorOnEveryThreadCount)
{
    for (const int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        std::string out;
        rv::DeflateWriter writer(
            [&out](const char* bytes, std::size_t size) {
                out.append(bytes, size);
                return true;
            },
            1u << 20, workers, 6);
        // Atomic because make can run on more than one thread at a time.
        std::atomic<int> made{0};
        const auto make = [&made](int i, std::string& text) {
            // Pieces are handed out by index, so 0 to 8 have been started before this one throws.
            if (i == 9) throw std::runtime_error("piece 9");
            text.assign(100, static_cast<char>('a' + i % 26));
            ++made;
        };
        try {
            writer.WritePieces(40, make);
            ADD_FAILURE() << "the error of piece 9 must reach the caller";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "piece 9");
        }
        // No piece is started after the error is seen: at most those in
        // flight beside it were made.
        EXPECT_GE(made.load(), 9);
        // With one worker 9 to 11 pieces may be made, with three 9 to 15, out of the 39 that do
        // not throw.
        EXPECT_LT(made.load(), 9 + 2 * workers + 1);
    }
}

TEST(DeflateWriter, TextPastTheLimitIsCountedNotCompressed)
{
    std::string out;
    rv::DeflateWriter writer(
        [&out](const char* bytes, std::size_t size) {
            out.append(bytes, size);
            return true;
        },
        10, 2, 6);
    writer.Write("0123456789");
    EXPECT_FALSE(writer.OverLimit()) << "exactly the limit is within it";
    writer.Write("a");
    // Pieces are still asked for past the limit, since their length has to be counted: 10 + 1 + 3
    // * 3 gives the 20 bytes checked below.
    writer.WritePieces(3, [](int, std::string& made) { made = "bcd"; });
    EXPECT_TRUE(writer.OverLimit());
    EXPECT_EQ(writer.TextBytes(), 20u);
    // The only sign at the end that the stream is not usable, so a caller has to look at this
    // result.
    EXPECT_FALSE(writer.Finish());
}

// Inflates the whole stream and returns what came out. For a bad stream that may be the text up to
// the damage, so the result counts only if ok is true.
std::string ReadAll(const std::string& stream, std::uint64_t limit, bool& ok, std::wstring& error)
{
    std::size_t taken = 0;
    rv::InflateReader reader(
        [&](char* buffer, std::size_t room) {
            // At most seven bytes at a time, so that the header, the compressed blocks and the
            // checksum are split over several calls. At the end of the stream this gives 0.
            const std::size_t n = std::min<std::size_t>({room, stream.size() - taken, 7});
            std::memcpy(buffer, stream.data() + taken, n);
            taken += n;
            return n;
        },
        limit);
    std::string text;
    char buffer[1000];
    // A Read of 0 stands for the end as well as for a failure; only Failed, asked afterwards,
    // tells them apart.
    for (std::size_t n; (n = reader.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ok = !reader.Failed();
    error = ok ? L"" : reader.Error();
    return text;
}

TEST(InflateReader, ReadsAStreamPieceByPieceAndRefusesOneDamagedCutOrTooLarge)
{
    const std::string text = MeshLikeText(300000);
    std::string stream;
    ASSERT_TRUE(Compress(text, stream));
    std::string damaged = stream;
    damaged[damaged.size() / 2] ^= 0x55;
    std::string wrongSum = stream;
    // The last byte belongs to the checksum that closes a zlib stream. All the text inflates
    // correctly here, and only the final comparison can refuse it.
    wrongSum.back() ^= 1;
    const struct {
        const char* what;
        std::string stream;
        std::uint64_t limit;
        bool ok;
        std::wstring error;
    } cases[] = {
        {"whole", stream, text.size(), true, L""},
        {"cut short", stream.substr(0, stream.size() - 10), text.size(), false,
         L"The compressed data is damaged or cut short"},
        {"a byte changed", damaged, text.size(), false, L"The compressed data is damaged or cut short"},
        {"a wrong checksum", wrongSum, text.size(), false, L"The compressed data is damaged or cut short"},
        {"one byte over the limit", stream, text.size() - 1, false,
         L"The compressed data inflates to more bytes than can be read: " + std::to_wstring(text.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        std::wstring error;
        const std::string read = ReadAll(c.stream, c.limit, ok, error);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(error, c.error);
        if (c.ok) {
            EXPECT_TRUE(read == text);
        }
    }
}

// A reader whose source gives one byte at a time, so that every value
// crosses the window's edge.
struct ByteAtATime {
    std::string text;
    std::size_t at = 0;
    // The source captures this object's address, so the object must stay where it was made: in a
    // copy the reader would still draw from the old one. Text and position are declared first so
    // that they exist before the reader does.
    rv::json_text::Reader reader{[this](char* buffer, std::size_t room) -> std::size_t {
        // Zero bytes tell the reader that the text has ended.
        if (room == 0 || at >= text.size()) return 0;
        buffer[0] = text[at++];
        return 1;
    }};
    explicit ByteAtATime(std::string t) : text(std::move(t)) {}
};

TEST(JsonTextReader, ValuesReadThroughTheWindowAreThoseParseMakes)
{
    // Includes the loose forms that Parse accepts, such as a lone minus, an exponent without
    // digits and trailing commas, and a string with closing brackets in it, which must not end the
    // object around it.
    const char* const values[] = {
        "0", "-", "-0", "12", "-2147483648", "4294967295", "12345678901234567890", "1.5E+3", "1e", "2.", "1e999",
        "true", "false", "null", "\"\"", "\"a\\\"b\\\\c\\u00e9\\ud83d\\ude00\"", "\"caf\xC3\xA9\"",
        "[1,[2,[3]],{\"k\":[]},]", "{\"a\":{\"b\":\"}]\"},\"c\":[1,2,],}", "[{\"x\":1,\"y\":2,\"z\":3}]",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        json_value expected;
        ASSERT_TRUE(expected.Parse(value));
        std::string expectedText;
        expected.ToCompactString(expectedText);
        // A number has no closing mark, so its end shows only at the next character. The blank and
        // comma added here let the test see that the reader took nothing beyond the value.
        ByteAtATime source(std::string(value) + " ,");
        json_value read;
        ASSERT_TRUE(source.reader.ReadValue(read));
        std::string readText;
        read.ToCompactString(readText);
        EXPECT_EQ(readText, expectedText);
        EXPECT_EQ(source.reader.Peek(), ',') << "the reader stops right after the value";
    }
    const char* const refused[] = {"tru", "[1,2", "{\"a\" 1}", "\"open", "]", "[1}", "nul"};
    for (const char* value : refused) {
        SCOPED_TRACE(value);
        ByteAtATime source(value);
        json_value read;
        EXPECT_FALSE(source.reader.ReadValue(read));
    }
}

// The quick path takes only x, y and z in that order with plain numbers and nothing else; for
// other input it returns false and the caller reads the value in the general way. 16777217 has no
// exact float and 1e39 is beyond a float's range, so these two check that both ways convert alike.
TEST(JsonTextReader, FastPointsReadAsTheArchiveReadsThemAndLeaveAnyOtherTextAlone)
{
    const struct {
        const char* text;
        bool fast;
    } cases[] = {
        {"{\n\t\"x\":0.1,\n\t\"y\":-2.5e-3,\n\t\"z\":3\n\t}\n", true},
        {"{ \"x\" : 16777217 , \"y\":3.4028235e+38, \"z\":-0 }", true},
        {"{\"x\":1e39,\"y\":0,\"z\":0}", true},
        {"{\"y\":1,\"x\":2,\"z\":3}", false},
        {"{\"x\":\"1\",\"y\":2,\"z\":3}", false},
        {"{\"x\":1,\"y\":2,\"z\":3,\"w\":4}", false},
        {"{\"x\":12345678901234,\"y\":2,\"z\":3}", false},
        {"{\"x\":1e999,\"y\":2,\"z\":3}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ByteAtATime source(c.text);
        // The source gives single bytes, so the window is filled first; the quick path can then
        // see the whole point at once.
        source.reader.Ensure(4096);
        // The sevens occur in none of the texts, so a refused point that had been partly written
        // would show.
        Pointf fast(7, 7, 7);
        ASSERT_EQ(source.reader.ReadPointFast(fast), c.fast);
        json_value tree;
        ASSERT_TRUE(tree.Parse(c.text));
        if (!c.fast) {
            EXPECT_EQ(fast.x, 7.0f) << "nothing is read";
            json_value read;
            ASSERT_TRUE(source.reader.ReadValue(read)) << "the whole value is still there";
            continue;
        }
        Pointf archived;
        // The reference result: the same text parsed into a tree and read by the archive, which
        // the quick path must match exactly.
        tree.Archive(json_archive_read, archived);
        EXPECT_EQ(fast.x, archived.x);
        EXPECT_EQ(fast.y, archived.y);
        EXPECT_EQ(fast.z, archived.z);
        // At the end of the text Peek gives a NUL, so the point and the blanks after it have been
        // used up.
        EXPECT_EQ(source.reader.Peek(), '\0');
    }
}

}  // namespace

}  // namespace json_text_stream_test
