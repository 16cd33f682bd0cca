#pragma once
// What a test executable runs when the program's library and a test file
// both hold a copy of an inline function of the library's header: the
// build's check that the library's copy runs (rivelto_program_copies_first
// in cmake/RiveltoOptions.cmake), and that the sanitizers watch it. Nothing
// of the program uses this library.
#include <cstddef>
#include <string>

namespace inline_copies {

namespace {

// How the file that includes this header was compiled: the compiler, then
// "optimised" and "AddressSanitizer" when they apply. Each file has a copy
// of its own (internal linkage), which no other object's copy replaces.
inline std::string ThisFileCompiledAs()
{
#if defined(__clang__)
    std::string as = "clang";
#else
    std::string as = "GCC";
#endif
#if defined(__OPTIMIZE__)
    as += " optimised";
#endif
#if defined(__SANITIZE_ADDRESS__)
    as += " AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    as += " AddressSanitizer";
#endif
#endif
    return as;
}

}  // namespace

// An inline function of the header that callers call out of line: every
// object that calls it holds a copy, and the executable keeps one of them.
// It says how the copy that runs was compiled.
[[gnu::noinline]] inline std::string SharedCopyCompiledAs()
{
    return ThisFileCompiledAs();
}

// Reads values[index], out of line as above.
[[gnu::noinline]] inline int ReadAt(const int* values, std::size_t index)
{
    return values[index];
}

// How the library's own file was compiled.
std::string LibraryCompiledAs();

// SharedCopyCompiledAs() called from the library.
std::string LibraryCallsSharedCopy();

// The sum of the first `count` values of a heap array of `size` ones, read
// by the library through ReadAt: past the array's end when count > size.
int LibrarySum(std::size_t size, std::size_t count);

}  // namespace inline_copies
