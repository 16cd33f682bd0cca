#pragma once
// The JSON decoder's engine, shared by JSON_DecodeObject (operations from a
// caller's table) and json_value::Parse (json_value nodes built directly).
// It is a template over a builder so that the second needs no indirect call
// per value and no temporary value per member name.
//
// A builder provides:
//   using Value   an owning handle; a default-constructed one is empty and
//                 `!value` tests for it
//   using Key     what a member name is turned into
//   Value MakeString(const char16_t* start, const char16_t* end)
//   bool  MakeKey(const char16_t* start, const char16_t* end, Key& key)
//   void  AddMember(Value& object, Key&& key, Value&& value)
//   void  AddElement(Value& array, Value&& value)
//   Mark  BeginArray()                 before the first element of an array
//   void  EndArray(Value& array, Mark) after its last element
//   void  AbandonArray(Mark)           instead of EndArray after an error
//   Value MakeTrue(), MakeFalse(), MakeNull(), MakeObject(), MakeArray()
//   Value MakeInt32(std::int32_t), MakeUInt32(std::uint32_t), MakeDouble(double)
//   void  Release(Value&), ReleaseKey(Key&)   give up a value after an error
//   void* Allocate(size_t), Reallocate(void*, size_t); void Free(void*)
//                 memory of the string buffer once it outgrows its own
// A Make operation returns an empty Value when it cannot build one; the
// decode then fails.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "rv/json_decoder.h"

namespace rv::json_detail {

inline constexpr const char* kExpectedValue = "Expected object or value";
inline constexpr const char* kBadTrue = "Unexpected character found when decoding 'true'";
inline constexpr const char* kBadFalse = "Unexpected character found when decoding 'false'";
inline constexpr const char* kBadNull = "Unexpected character found when decoding 'null'";
inline constexpr const char* kUnmatchedQuote = "Unmatched ''\"' when when decoding 'string'";
inline constexpr const char* kBadUtf8Length = "Invalid UTF-8 sequence length when decoding 'string'";
inline constexpr const char* kBadUtf8Octet = "Invalid octet in UTF-8 sequence when decoding 'string'";
inline constexpr const char* kOverlong2 = "Overlong 2 byte UTF-8 sequence detected when decoding 'string'";
inline constexpr const char* kOverlong3 = "Overlong 3 byte UTF-8 sequence detected when encoding string";
inline constexpr const char* kOverlong4 = "Overlong 4 byte UTF-8 sequence detected when decoding 'string'";
inline constexpr const char* kUnterminatedEscape = "Unterminated escape sequence when decoding 'string'";
inline constexpr const char* kBadEscape = "Unrecognized escape sequence when decoding 'string'";
inline constexpr const char* kUnterminatedUnicode =
    "Unterminated unicode escape sequence when decoding 'string'";
inline constexpr const char* kBadUnicode =
    "Unexpected character in unicode escape sequence when decoding 'string'";
inline constexpr const char* kUnpairedSurrogate = "Unpaired high surrogate when decoding 'string'";
inline constexpr const char* kBadArraySeparator = "Unexpected character in found when decoding array value";
inline constexpr const char* kKeyNotString = "Key name of object must be 'string' when decoding 'object'";
inline constexpr const char* kMissingColon = "No ':' found when decoding object value";
inline constexpr const char* kBadObjectSeparator =
    "Unexpected character in found when decoding object value";
inline constexpr const char* kTooDeep = "Nesting too deep when decoding array or object";
inline constexpr const char* kNoMemoryString = "Out of memory when decoding 'string'";
inline constexpr const char* kNoMemoryValue = "Out of memory when decoding value";

// Units the string buffer holds before it moves to the heap.
inline constexpr std::size_t kLocalStringUnits = 65536;

// What a byte means inside a string.
enum class StringByte : std::uint8_t {
    End,        // NUL: the text ends inside the string
    Plain,      // stored as one unit: 0x01-0x7F but " and \, and lone 0x80-0xBF
    Quote,      // closes the string
    Backslash,  // starts an escape
    Lead2,      // 0xC0-0xDF: one continuation byte follows
    Lead3,      // 0xE0-0xEF: two follow
    Lead4,      // 0xF0-0xF7: three follow
    BadLead,    // 0xF8-0xFF
};

struct StringByteTable {
    StringByte kind[256];
    constexpr StringByteTable() : kind{}
    {
        for (int c = 0; c < 256; ++c) {
            StringByte k = StringByte::Plain;
            if (c == 0) k = StringByte::End;
            else if (c == '"') k = StringByte::Quote;
            else if (c == '\\') k = StringByte::Backslash;
            else if (c >= 0xF8) k = StringByte::BadLead;
            else if (c >= 0xF0) k = StringByte::Lead4;
            else if (c >= 0xE0) k = StringByte::Lead3;
            else if (c >= 0xC0) k = StringByte::Lead2;
            kind[c] = k;
        }
    }
};
inline constexpr StringByteTable kStringBytes;

inline bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

inline bool IsAsciiDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

// 0-15 for a hexadecimal digit, -1 for any other byte.
inline int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline constexpr double kPow10[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

template <class Builder>
class Decoder {
public:
    using Value = typename Builder::Value;
    using Key = typename Builder::Key;
    using Mark = typename Builder::Mark;

    // text must be NUL-terminated; it is read up to the end of the first value.
    Decoder(Builder& builder, const char* text) : builder_(builder), p_(text) {}
    ~Decoder()
    {
        if (buffer_ != local_) builder_.Free(buffer_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The first value of the text, or an empty Value with the error set.
    Value Decode() { return DecodeAny(); }

    const char* ErrorText() const { return errorText_; }
    const char* ErrorPosition() const { return errorPosition_; }

private:
    // Counts one level of nesting for as long as an array or object is open.
    struct Level {
        explicit Level(int& depth) : depth_(++depth) {}
        ~Level() { --depth_; }
        int& depth_;
    };

    Value Fail(const char* message, const char* where)
    {
        errorText_ = message;
        errorPosition_ = where;
        return Value{};
    }

    void SkipSpace()
    {
        while (IsJsonSpace(*p_)) ++p_;
    }

    Value DecodeAny()
    {
        SkipSpace();
        switch (*p_) {
        case '"': return DecodeString();
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': return DecodeNumber();
        case '[': return DecodeArray();
        case '{': return DecodeObject();
        case 't': return DecodeLiteral("rue", kBadTrue, &Builder::MakeTrue);
        case 'f': return DecodeLiteral("alse", kBadFalse, &Builder::MakeFalse);
        case 'n': return DecodeLiteral("ull", kBadNull, &Builder::MakeNull);
        default: return Fail(kExpectedValue, p_);
        }
    }

    // p_ is at the literal's first letter; rest holds the letters after it.
    Value DecodeLiteral(const char* rest, const char* message, Value (Builder::*make)())
    {
        const char* p = p_ + 1;
        for (; *rest; ++rest, ++p)
            if (*p != *rest) return Fail(message, p);
        p_ = p;
        return Built((builder_.*make)());
    }

    Value Built(Value value)
    {
        if (!value) return Fail(kNoMemoryValue, p_);
        return value;
    }

    // Integer part, fraction and exponent.
    Value DecodeNumber()
    {
        const char* p = p_;
        bool negative = false;
        if (*p == '-') {
            negative = true;
            ++p;
        }
        const char* digits = p;
        std::uint64_t whole = 0;
        bool overflow = false;
        for (; IsAsciiDigit(*p); ++p) {
            if (!overflow && (__builtin_mul_overflow(whole, 10u, &whole) ||
                              __builtin_add_overflow(whole, static_cast<unsigned>(*p - '0'), &whole)))
                overflow = true;
        }
        const char* digitsEnd = p;

        if (*p != '.' && *p != 'e' && *p != 'E') {
            p_ = p;
            if (!overflow) {
                if (!negative && whole <= 2147483647u)
                    return Built(builder_.MakeInt32(static_cast<std::int32_t>(whole)));
                if (negative && whole <= 2147483648u)
                    return Built(builder_.MakeInt32(static_cast<std::int32_t>(-static_cast<std::int64_t>(whole))));
                if (!negative && whole <= 4294967295u)
                    return Built(builder_.MakeUInt32(static_cast<std::uint32_t>(whole)));
            }
            // Beyond the 32-bit ranges an integer keeps its value and sign as a double.
            double value = WholeAsDouble(digits, digitsEnd, whole, overflow);
            return Built(builder_.MakeDouble(negative ? -value : value));
        }

        const char* numberEnd = p;
        if (*numberEnd == '.')
            for (++numberEnd; IsAsciiDigit(*numberEnd); ++numberEnd) {
            }
        if (*numberEnd == 'e' || *numberEnd == 'E') {
            ++numberEnd;
            if (*numberEnd == '-' || *numberEnd == '+') ++numberEnd;
            for (; IsAsciiDigit(*numberEnd); ++numberEnd) {
            }
        }
        // Correctly rounded: the text a writer made with the fewest digits
        // that read back reads back to the very same double.
        double value = 0.0;
        const std::from_chars_result exact = std::from_chars(p_, numberEnd, value);
        if (exact.ec == std::errc()) {
            p_ = numberEnd;
            return Built(builder_.MakeDouble(value));
        }
        // Beyond the double range (an infinity or zero), or a form that
        // from_chars does not take (no digit at all before the exponent):
        // built from its parts.
        value = PartsAsDouble(p, digits, digitsEnd, whole, overflow, negative);
        p_ = numberEnd;
        return Built(builder_.MakeDouble(value));
    }

    // The value of a number from its parts, p at its '.' or exponent: the
    // integer part, the first nine fraction digits, times a power of ten.
    static double PartsAsDouble(const char* p, const char* digits, const char* digitsEnd, std::uint64_t whole,
                                bool overflow, bool negative)
    {
        double value = WholeAsDouble(digits, digitsEnd, whole, overflow);
        if (*p == '.') {
            ++p;
            std::uint32_t fraction = 0;
            int count = 0;
            for (; IsAsciiDigit(*p); ++p) {
                if (count < 9) {
                    fraction = fraction * 10 + static_cast<std::uint32_t>(*p - '0');
                    ++count;
                }
            }
            value += fraction / kPow10[count];
        }
        if (negative) value = -value;
        if (*p == 'e' || *p == 'E') {
            ++p;
            double sign = 1.0;
            if (*p == '-') {
                sign = -1.0;
                ++p;
            } else if (*p == '+') {
                ++p;
            }
            double exponent = 0.0;
            for (; IsAsciiDigit(*p); ++p) exponent = exponent * 10.0 + (*p - '0');
            value *= std::pow(10.0, exponent * sign);
        }
        return value;
    }

    // The integer part as a double, correctly rounded also when it is too
    // long for 64 bits.
    static double WholeAsDouble(const char* digits, const char* end, std::uint64_t whole, bool overflow)
    {
        if (!overflow) return static_cast<double>(whole);
        double value = HUGE_VAL;  // only when the digits overflow a double too
        std::from_chars(digits, end, value);
        return value;
    }

    Value DecodeString()
    {
        const char16_t* end = nullptr;
        if (!DecodeStringUnits(end)) return Value{};
        return Built(builder_.MakeString(buffer_, end));
    }

    // Decodes the string at p_ (its opening quote) into buffer_ as UTF-16
    // units; end receives the end of the units. False with the error set on
    // failure. On success p_ is past the closing quote.
    bool DecodeStringUnits(const char16_t*& end)
    {
        const char* quote = p_;
        const auto* p = reinterpret_cast<const unsigned char*>(p_) + 1;
        char16_t* out = buffer_;
        // Room for the two units of a surrogate pair is kept at every step.
        char16_t* limit = buffer_ + capacity_ - 2;
        char16_t held = 0;  // a high surrogate from \u waiting for its low half
        for (;;) {
            if (out >= limit && !Grow(out, limit)) {
                Fail(kNoMemoryString, quote);
                return false;
            }
            const unsigned c = *p;
            switch (kStringBytes.kind[c]) {
            case StringByte::Plain:
                *out++ = static_cast<char16_t>(c);
                ++p;
                break;
            case StringByte::Quote:
                p_ = reinterpret_cast<const char*>(p + 1);
                end = out;
                return true;
            case StringByte::End: Fail(kUnmatchedQuote, quote); return false;
            case StringByte::BadLead: Fail(kBadUtf8Length, quote); return false;
            case StringByte::Lead2: {
                if (!(p[1] & 0x80)) return FailIn(kBadUtf8Octet, quote);
                const unsigned code = (c & 0x1Fu) << 6 | (p[1] & 0x3Fu);
                if (code < 0x80) return FailIn(kOverlong2, quote);
                *out++ = static_cast<char16_t>(code);
                p += 2;
                break;
            }
            case StringByte::Lead3: {
                if (!(p[1] & 0x80)) return FailIn(kBadUtf8Octet, quote);
                if (!(p[2] & 0x80)) return FailIn(kBadUtf8Octet, quote);
                const unsigned code = (c & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
                if (code < 0x800) return FailIn(kOverlong3, quote);
                *out++ = static_cast<char16_t>(code);
                p += 3;
                break;
            }
            case StringByte::Lead4: {
                if (!(p[1] & 0x80)) return FailIn(kBadUtf8Octet, quote);
                if (!(p[2] & 0x80)) return FailIn(kBadUtf8Octet, quote);
                if (!(p[3] & 0x80)) return FailIn(kBadUtf8Octet, quote);
                const unsigned code =
                    (c & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
                if (code < 0x10000) return FailIn(kOverlong4, quote);
                const unsigned offset = code - 0x10000;
                *out++ = static_cast<char16_t>(0xD800 + (offset >> 10));
                *out++ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
                p += 4;
                break;
            }
            case StringByte::Backslash: {
                const unsigned e = p[1];
                char16_t unit = 0;
                switch (e) {
                case '"': unit = u'"'; break;
                case '/': unit = u'/'; break;
                case '\\': unit = u'\\'; break;
                case 'b': unit = 0x08; break;
                case 'f': unit = 0x0C; break;
                case 'n': unit = 0x0A; break;
                case 'r': unit = 0x0D; break;
                case 't': unit = 0x09; break;
                case 'u': {
                    unsigned code = 0;
                    for (int i = 2; i < 6; ++i) {
                        if (p[i] == 0) return FailIn(kUnterminatedUnicode, quote);
                        const int digit = HexValue(p[i]);
                        if (digit < 0) return FailIn(kBadUnicode, quote);
                        code = code << 4 | static_cast<unsigned>(digit);
                    }
                    p += 6;
                    if (held) {
                        if (code < 0xDC00 || code > 0xDFFF) return FailIn(kUnpairedSurrogate, quote);
                        *out++ = held;
                        *out++ = static_cast<char16_t>(code);
                        held = 0;
                    } else if (code >= 0xD800 && code <= 0xDBFF) {
                        held = static_cast<char16_t>(code);
                    } else {
                        *out++ = static_cast<char16_t>(code);
                    }
                    continue;
                }
                case 0: return FailIn(kUnterminatedEscape, quote);
                default: return FailIn(kBadEscape, quote);
                }
                *out++ = unit;
                p += 2;
                break;
            }
            }
        }
    }

    bool FailIn(const char* message, const char* quote)
    {
        Fail(message, quote);
        return false;
    }

    // Doubles the string buffer, moving it to the heap the first time.
    // False when no memory could be had; the buffer is then unchanged.
    bool Grow(char16_t*& out, char16_t*& limit)
    {
        const std::size_t used = static_cast<std::size_t>(out - buffer_);
        const std::size_t capacity = capacity_ * 2;
        char16_t* grown = nullptr;
        if (buffer_ == local_) {
            grown = static_cast<char16_t*>(builder_.Allocate(capacity * sizeof(char16_t)));
            if (grown) std::memcpy(grown, local_, used * sizeof(char16_t));
        } else {
            grown = static_cast<char16_t*>(builder_.Reallocate(buffer_, capacity * sizeof(char16_t)));
        }
        if (!grown) return false;
        buffer_ = grown;
        capacity_ = capacity;
        out = buffer_ + used;
        limit = buffer_ + capacity_ - 2;
        return true;
    }

    Value DecodeArray()
    {
        if (depth_ >= kJsonMaxDepth) return Fail(kTooDeep, p_);
        Level level(depth_);
        Value array = builder_.MakeArray();
        if (!array) return Fail(kNoMemoryValue, p_);
        const Mark mark = builder_.BeginArray();
        ++p_;
        for (;;) {
            SkipSpace();
            if (*p_ == ']') break;
            Value element = DecodeAny();
            if (!element) {
                builder_.AbandonArray(mark);
                builder_.Release(array);
                return Value{};
            }
            builder_.AddElement(array, std::move(element));
            SkipSpace();
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == ']') break;
            builder_.AbandonArray(mark);
            builder_.Release(array);
            return Fail(kBadArraySeparator, p_);
        }
        ++p_;
        builder_.EndArray(array, mark);
        return array;
    }

    Value DecodeObject()
    {
        if (depth_ >= kJsonMaxDepth) return Fail(kTooDeep, p_);
        Level level(depth_);
        Value object = builder_.MakeObject();
        if (!object) return Fail(kNoMemoryValue, p_);
        ++p_;
        for (;;) {
            SkipSpace();
            if (*p_ == '}') {
                ++p_;
                return object;
            }
            Key key{};
            if (*p_ == '"') {
                const char16_t* end = nullptr;
                if (!DecodeStringUnits(end)) {
                    builder_.Release(object);
                    return Value{};
                }
                if (!builder_.MakeKey(buffer_, end, key)) {
                    builder_.Release(object);
                    return Fail(kNoMemoryValue, p_);
                }
            } else {
                // Any other value is decoded (and its own errors reported)
                // before it is refused as a member name.
                Value notKey = DecodeAny();
                builder_.Release(object);
                if (!notKey) return Value{};
                builder_.Release(notKey);
                return Fail(kKeyNotString, p_);
            }
            SkipSpace();
            if (*p_ != ':') {
                builder_.ReleaseKey(key);
                builder_.Release(object);
                return Fail(kMissingColon, p_);
            }
            ++p_;
            Value member = DecodeAny();
            if (!member) {
                builder_.ReleaseKey(key);
                builder_.Release(object);
                return Value{};
            }
            builder_.AddMember(object, std::move(key), std::move(member));
            SkipSpace();
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                return object;
            }
            builder_.Release(object);
            return Fail(kBadObjectSeparator, p_);
        }
    }

    Builder& builder_;
    const char* p_;
    int depth_ = 0;
    char16_t* buffer_ = local_;
    std::size_t capacity_ = kLocalStringUnits;
    const char* errorText_ = nullptr;
    const char* errorPosition_ = nullptr;
    char16_t local_[kLocalStringUnits];
};

}  // namespace rv::json_detail
