#include "inline_copies/inline_copies.h"

#include <gtest/gtest.h>

namespace inline_copies_test {

using namespace inline_copies;

// This file calls the header's inline functions too, so its object holds
// copies of them, compiled as the test files are (unoptimised; in the
// shipped build by clang), while the library's are compiled as the
// program is. The copy that runs, from here as from the library, is the
// library's.
TEST(InlineCopies, TheLibrarysCopyRunsWhereverItIsCalledFrom)
{
    SCOPED_TRACE("this test file was compiled as " + ThisFileCompiledAs());
    EXPECT_EQ(SharedCopyCompiledAs(), LibraryCompiledAs());
    EXPECT_EQ(LibraryCallsSharedCopy(), LibraryCompiledAs());
}

// A read past a heap array in the header's code, called by the library, is
// reported by AddressSanitizer, although this file holds a copy of that
// code as well.
TEST(InlineCopies, AddressSanitizerSeesTheLibraryReadPastAnArray)
{
    if (LibraryCompiledAs().find("AddressSanitizer") == std::string::npos)
        GTEST_SKIP() << "the library is not instrumented in this build";
    const int values[] = {1, 2};
    EXPECT_EQ(ReadAt(values, 1), 2);
    EXPECT_EQ(LibrarySum(4, 4), 4);
    EXPECT_DEATH(LibrarySum(4, 5), "heap-buffer-overflow");
}

}  // namespace inline_copies_test
