#pragma once
// CZData<T>: a rectangular grid of cells of any type, one contiguous block
// stored row by row (cell (x, y) is element x + y * width, x runs fastest;
// for bool a packed bit vector). Its accessors refuse positions outside the
// grid with rv::Exception and change nothing then.
//
// No locks: several threads may read a grid nobody writes; a writer needs the
// grid to itself (packed bool cells share bytes with their neighbours).
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "rv/parallel_for.h"
#include "rv/platform/large_pages.h"

namespace cam::detail {
// Throws rv::Exception(message); kept out of line so accessors stay small.
[[noreturn]] void ThrowGridError(const char* message);
// Element count of a width x height grid; throws rv::Exception for a
// negative side.
std::size_t GridCellCount(int width, int height);
}  // namespace cam::detail

template <class T>
class CZData {
    // A large grid lies on large pages (rv/platform/large_pages.h), whose
    // blocks the next grid of the same size uses again.
    using storage = std::conditional_t<std::is_same_v<T, bool>, std::vector<bool>, rv::platform::LargePageVector<T>>;

public:
    using reference = typename storage::reference;
    using const_reference = typename storage::const_reference;

    // 0 x 0.
    CZData() = default;
    // width x height copies of fill; see Init.
    CZData(int width, int height, const T& fill) { Init(width, height, fill); }
    CZData(const CZData&) = default;
    CZData& operator=(const CZData&) = default;
    // A moved-from grid is 0 x 0.
    CZData(CZData&& other) noexcept
        : cells_(std::move(other.cells_)), width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0))
    {
        other.cells_.clear();
    }
    CZData& operator=(CZData&& other) noexcept
    {
        if (this != &other) {
            cells_ = std::move(other.cells_);
            other.cells_.clear();
            width_ = std::exchange(other.width_, 0);
            height_ = std::exchange(other.height_, 0);
        }
        return *this;
    }
    virtual ~CZData() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Replaces every cell by width x height copies of fill. Throws
    // rv::Exception "CZData::Init- negative size" for a negative side, and
    // std::bad_alloc when the cells cannot be had; the grid is unchanged then.
    void Init(int width, int height, const T& fill)
    {
        const std::size_t count = cam::detail::GridCellCount(width, height);
        storage cells;
        cells.assign(count, fill);
        cells_.swap(cells);
        width_ = width;
        height_ = height;
    }

    // As Init, the copies made in pieces on the calculation's pool
    // (rv/parallel_for.h): for large grids.
    void InitOnPool(int width, int height, const T& fill)
    {
        if constexpr (std::is_same_v<T, bool>) {
            Init(width, height, fill);
        } else {
            const std::size_t count = cam::detail::GridCellCount(width, height);
            storage cells;
            AppendCopiesOnPool(cells, count, fill);
            cells_.swap(cells);
            width_ = width;
            height_ = height;
        }
    }

    // Cell (x, y). Throws rv::Exception "CZData::GetData- x > Width or < 0"
    // when x is outside [0, width), else "CZData::GetData- y > Height or < 0"
    // when y is outside [0, height).
    reference GetData(int x, int y)
    {
        if (x < 0 || x >= width_) cam::detail::ThrowGridError("CZData::GetData- x > Width or < 0");
        if (y < 0 || y >= height_) cam::detail::ThrowGridError("CZData::GetData- y > Height or < 0");
        return cells_[Index(x, y)];
    }
    // As above; a bad y throws "CZData::GetData const- y > Height or < 0".
    const_reference GetData(int x, int y) const
    {
        if (x < 0 || x >= width_) cam::detail::ThrowGridError("CZData::GetData- x > Width or < 0");
        if (y < 0 || y >= height_) cam::detail::ThrowGridError("CZData::GetData const- y > Height or < 0");
        return cells_[Index(x, y)];
    }
    // Writes cell (x, y). Throws "CZData::SetData- x > Width or < 0" for a
    // bad x, else "CZData::GetData- y > Height or < 0" for a bad y.
    void SetData(int x, int y, const T& value)
    {
        if (x < 0 || x >= width_) cam::detail::ThrowGridError("CZData::SetData- x > Width or < 0");
        if (y < 0 || y >= height_) cam::detail::ThrowGridError("CZData::GetData- y > Height or < 0");
        cells_[Index(x, y)] = value;
    }

private:
    // In size_t: a grid may hold more cells than an int counts.
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    storage cells_;  // always width_ * height_ cells
    int width_ = 0;
    int height_ = 0;
};
