#pragma once
// The JSON text decoder: a single-pass recursive-descent parser that builds
// its result through a table of operations supplied by the caller, so that it
// knows nothing of the value type it builds. json_value::Parse is its main
// user; the table lets a caller see the decoder's own error text.
//
// Grammar and leniency: white space is space, tab, line feed and carriage
// return; a trailing comma before "]" or "}" is accepted, and anything after
// the first value is ignored. Raw control characters in strings are taken as
// they are. Arrays and objects nest at most kJsonMaxDepth deep.
//
// Numbers: an integer in -2147483648 to 2147483647 is built with
// makeInt32; 2147483648 to 4294967295 with makeInt64; every other integer,
// and every number with a fraction or an exponent, with makeDouble. A number
// is rounded correctly to the nearest double, so the shortest text of a
// double reads back to that double; one beyond the double range becomes an
// infinity or zero.
//
// Strings reach makeString as UTF-16 code units: a four-byte UTF-8 sequence
// and a \u escape pair become a surrogate pair.
//
// The decoder keeps no global state; separate calls may run on separate
// threads at once, each with its own record.
#include <cstddef>
#include <cstdint>

// Arrays and objects deeper than this fail to decode (so that a crafted
// document cannot exhaust the stack).
inline constexpr int kJsonMaxDepth = 512;

// The decoder's table of operations and its error report. Values are opaque
// pointers; an operation that cannot build its value returns nullptr, which
// fails the decode. Ownership: the decoder hands every value it built either
// to addMember or addElement, back to the caller as the result, or to
// release when it abandons it after an error. addMember takes the key and
// the value.
struct __JSONObjectDecoder {
    void* (*makeString)(const char16_t* start, const char16_t* end);
    void (*addMember)(void* object, void* key, void* value);
    void (*addElement)(void* array, void* value);
    void* (*makeTrue)();
    void* (*makeFalse)();
    void* (*makeNull)();
    void* (*makeObject)();
    void* (*makeArray)();
    void* (*makeInt32)(std::int32_t value);
    void* (*makeInt64)(std::int64_t value);
    void* (*makeDouble)(double value);
    void (*release)(void* value);
    // Memory for the string buffer once a string outgrows the decoder's own
    // 65536 code units; the C library's malloc, free and realloc fit. A null
    // result fails the decode.
    void* (*allocate)(std::size_t size);
    void (*free)(void* block);
    void* (*reallocate)(void* block, std::size_t size);
    // Set by the decoder: the message of the first error, or nullptr.
    const char* errorText;
    // Set by the decoder: where in the text the error was found (for an error
    // inside a string, its opening double quote), or nullptr.
    const char* errorPosition;
};

// Decodes the first JSON value of text and returns what the operations built
// for it, or nullptr on failure (with errorText and errorPosition set; both
// are reset to nullptr first). The text must be followed by a NUL byte: the
// decoder stops at the first NUL and never reads past it. length, the text's
// size in bytes, is not relied on.
void* JSON_DecodeObject(__JSONObjectDecoder* decoder, const char* text, std::size_t length);
