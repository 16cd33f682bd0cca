#pragma once
// CellMask: one bit per cell of a width x height grid, the cells of a map
// that stand above a level. Each row starts on a word of its own (64 cells
// to a word, the unused bits of a row's last word always clear), so threads
// that own whole rows may set cells at once (SetShared: any cells), and a
// row is searched a word at a time. Positions outside the grid are clear.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CellMask {
public:
    // 0 x 0.
    CellMask() = default;
    // width x height cells, all set when `fill`; a negative side counts 0.
    CellMask(int width, int height, bool fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int WordsPerRow() const { return words_; }

    // False outside the grid.
    bool Test(int i, int j) const
    {
        if (i < 0 || i >= width_ || j < 0 || j >= height_) return false;
        return ((Row(j)[i >> 6] >> (i & 63)) & 1U) != 0;
    }
    // Sets cell (i, j), which must be inside the grid.
    void Set(int i, int j) { Row(j)[i >> 6] |= std::uint64_t{1} << (i & 63); }
    // The same, where other threads may set cells of the mask at once
    // (through this call only); a cell already set costs a read.
    void SetShared(int i, int j)
    {
        const std::atomic_ref<std::uint64_t> word(Row(j)[i >> 6]);
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        if ((word.load(std::memory_order_relaxed) & bit) == 0) word.fetch_or(bit, std::memory_order_relaxed);
    }

    // The words of row j, 0 <= j < Height(); cell i is bit i % 64 of word
    // i / 64.
    const std::uint64_t* Row(int j) const { return bits_.data() + static_cast<std::size_t>(j) * words_; }
    std::uint64_t* Row(int j) { return bits_.data() + static_cast<std::size_t>(j) * words_; }

private:
    std::vector<std::uint64_t> bits_;
    int width_ = 0;
    int height_ = 0;
    int words_ = 0;
};
