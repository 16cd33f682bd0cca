#include "inline_copies/inline_copies.h"

#include <vector>

namespace inline_copies {

std::string LibraryCompiledAs()
{
    return ThisFileCompiledAs();
}

std::string LibraryCallsSharedCopy()
{
    return SharedCopyCompiledAs();
}

int LibrarySum(std::size_t size, std::size_t count)
{
    std::vector<int> values(size, 1);
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += ReadAt(values.data(), i);
    return sum;
}

}  // namespace inline_copies
