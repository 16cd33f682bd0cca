/*
 * Packs a grid into rows of 64-bit words, one bit per cell, starting all clear or all set.
 */
#include "camlib/cell_mask.h"

CellMask::CellMask(int width, int height, bool fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), words_((width_ + 63) / 64)
{
    bits_.assign(static_cast<std::size_t>(words_) * static_cast<std::size_t>(height_), 0);
    if (!fill || width_ == 0) return;
    const int tail = width_ % 64;
    // Width 70 gives 0x3F, keeping bits past the width zero; at width 64 the shift formula would
    // give 0, not a full word.
    const std::uint64_t last = tail == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << tail) - 1;
    for (int j = 0; j < height_; ++j) {
        std::uint64_t* row = Row(j);
        for (int k = 0; k + 1 < words_; ++k) row[k] = ~std::uint64_t{0};
        row[words_ - 1] = last;
    }
}
