#pragma once
// Whole-buffer compression in the zlib format (RFC 1950: a deflate stream
// with a 2-byte header and an Adler-32 trailer). The job file's body and
// arrays of numbers are stored this way.
//
// Every function reports failure (set-up, damaged or truncated data, a
// stream that does not end, cancellation) by returning false and never
// throws; what to keep after false is the caller's choice.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rv {
class progress;
}

// Deflates the whole input at level 9 into output. True when the stream was
// finished. When the stream cannot be set up, false with output unchanged;
// otherwise output is replaced.
bool Compress(const std::string& input, std::string& output);

// As Compress, stepping node once per 32 KiB output buffer (the node is reset
// to ceil(input size / 32768) steps first and set done at the end). A node
// that is already cancelled when the call starts stays cancelled: the call
// then compresses nothing. A cancellation, before or during the call, gives
// false with an empty output.
bool CompressWithProgress(const std::string& input, std::string& output, std::shared_ptr<rv::progress> node);

// Most bytes Decompress gives unless its caller allows more: 1 GiB. A job's
// body is the largest thing the program inflates; one of a gigabyte would
// need several times that again as a parsed document, beyond the machines
// the program runs on, while a few damaged bytes of a stream can ask for
// gigabytes (deflate packs up to 1032 bytes into one).
inline constexpr std::uint64_t kDefaultInflateLimit = std::uint64_t{1} << 30;

// Inflates a zlib stream into output (replaced), at most limit bytes. True
// only when the stream ended properly within the limit; a truncated or
// damaged stream gives false with whatever was inflated before the fault in
// output; a stream that would give more than limit bytes gives false with
// output empty. When the inflater cannot be set up, false with output
// unchanged. The second form also gives, after false, the message for the
// user (which names the limit when that was the fault); error is empty
// after true.
bool Decompress(const std::string& input, std::string& output, std::uint64_t limit = kDefaultInflateLimit);
bool Decompress(const std::string& input, std::string& output, std::uint64_t limit, std::wstring& error);

// The n values in memory order, compressed like Compress into output
// (replaced); floats at level 9, shorts and ints at level 9 when best, else 1.
bool CompressFloats(const float* values, std::uint64_t n, std::vector<unsigned char>& output);
bool CompressShorts(const std::uint16_t* values, std::uint64_t n, std::vector<unsigned char>& output, bool best);
bool CompressInts(const std::int32_t* values, std::uint64_t n, std::vector<unsigned char>& output, bool best);

// Inflates input straight into room for n values. True only when the stream
// ended and exactly n values came out; the values may be partly written
// after a failure.
bool DecompressFloats(const std::vector<unsigned char>& input, float* values, std::uint64_t n);
bool DecompressShorts(const std::vector<unsigned char>& input, std::uint16_t* values, std::uint64_t n);
bool DecompressInts(const std::vector<unsigned char>& input, std::int32_t* values, std::uint64_t n);
