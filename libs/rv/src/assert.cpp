/*
 * Prints a failed assertion to stderr and flushes it before abort, which need not flush open
 * streams.
 */
#include "rv/assert.h"

#include <cstdio>
#include <cstdlib>

namespace rv {

void AssertionFailed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace rv
