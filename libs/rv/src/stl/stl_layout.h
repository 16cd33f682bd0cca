#pragma once
// The layout of a binary STL file.
#include <cstddef>

namespace rv::stl_layout {

inline constexpr std::size_t kHeaderBytes = 84;  // 80 bytes of text, then the face count
inline constexpr std::size_t kRecordBytes = 50;  // normal, three corners, attribute

}  // namespace rv::stl_layout
