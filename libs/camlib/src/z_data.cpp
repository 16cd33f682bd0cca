/*
 * Works out how many cells a grid needs and throws on a negative size.
 */
#include "camlib/z_data.h"

#include "rv/exception.h"

namespace cam::detail {

void ThrowGridError(const char* message)
{
    throw rv::Exception(message);
}

std::size_t GridCellCount(int width, int height)
{
    if (width < 0 || height < 0) ThrowGridError("CZData::Init- negative size");
    // Widened before multiplying: with a 64-bit size_t, 50000 by 50000 gives 2500000000, which a
    // 32-bit int could not hold.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace cam::detail
