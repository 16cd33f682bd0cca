#pragma once
// The tool numbers of a tool library, for comparing libraries in order.
#include "camlib/tool.h"
#include "camlib/tool_library.h"

#include <vector>

namespace rivelto::test {

// The library's tool numbers in its order.
inline std::vector<int> Numbers(const CToolLibrary& library)
{
    std::vector<int> numbers;
    for (int i = 0; i < library.Count(); ++i) numbers.push_back(library.GetTool(i)->GetToolNumber());
    return numbers;
}

}  // namespace rivelto::test
