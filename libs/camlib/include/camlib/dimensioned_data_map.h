#pragma once
// dimensioned_data_map<T>: a CZData grid placed in the world XY plane by an
// origin and the side of a square cell (world units, mm). Cell (i, j) stands
// for the world point (originX + i * resolution, originY + j * resolution),
// the cell's centre; a world point belongs to the cell whose centre is
// nearest, ties going up (floor(u + 0.5)).
//
// The map's own operations never throw: they test IsInside first. Locking as
// for CZData.
#include <cmath>
#include <limits>
#include <type_traits>

#include "camlib/z_data.h"

template <class T>
class dimensioned_data_map {
public:
    // An empty grid at (0, 0), resolution -1 until Init.
    dimensioned_data_map() = default;
    virtual ~dimensioned_data_map() = default;
    dimensioned_data_map(const dimensioned_data_map&) = default;
    dimensioned_data_map& operator=(const dimensioned_data_map&) = default;
    dimensioned_data_map(dimensioned_data_map&&) noexcept = default;
    dimensioned_data_map& operator=(dimensioned_data_map&&) noexcept = default;

    // Places the grid and fills width x height cells; returns true. Throws
    // as CZData::Init does (negative size, no memory), changing nothing then.
    bool Init(double originX, double originY, int width, int height, double resolution, const T& fill)
    {
        data_.Init(width, height, fill);
        originX_ = originX;
        originY_ = originY;
        resolution_ = resolution;
        return true;
    }

    int Width() const { return data_.Width(); }
    int Height() const { return data_.Height(); }
    double OriginX() const { return originX_; }
    double OriginY() const { return originY_; }
    double Resolution() const { return resolution_; }
    CZData<T>& Data() { return data_; }
    const CZData<T>& Data() const { return data_; }

    bool IsInside(int i, int j) const { return i >= 0 && i < data_.Width() && j >= 0 && j < data_.Height(); }

    // The cell, or null outside the grid. Not for bool cells, which are bits.
    T* GetCell(int i, int j)
        requires(!std::is_same_v<T, bool>)
    {
        return IsInside(i, j) ? &data_.GetData(i, j) : nullptr;
    }
    const T* GetCell(int i, int j) const
        requires(!std::is_same_v<T, bool>)
    {
        return IsInside(i, j) ? &data_.GetData(i, j) : nullptr;
    }
    // False outside the grid; otherwise writes the cell.
    bool SetCell(int i, int j, const T& value)
    {
        if (!IsInside(i, j)) return false;
        data_.SetData(i, j, value);
        return true;
    }

    // The world point of cell (i, j); returns true.
    bool CellToWorld(int i, int j, double& x, double& y) const
    {
        x = originX_ + i * resolution_;
        y = originY_ + j * resolution_;
        return true;
    }
    // The cell of world point (x, y): i = floor((x - originX) / resolution +
    // 0.5), j likewise. Both are written also when the cell is outside; an
    // index beyond the int range is clamped to it, and one that is not a
    // number (NaN input, no resolution) becomes -1, so neither is ever inside.
    // Returns IsInside(i, j).
    bool WorldToCell(double x, double y, int& i, int& j) const
    {
        i = ToIndex((x - originX_) / resolution_);
        j = ToIndex((y - originY_) / resolution_);
        return IsInside(i, j);
    }

    // When the cell exists and z is strictly greater than it, the cell
    // becomes z; otherwise nothing.
    void SetIfHigher(int i, int j, const T& z)
    {
        if (!IsInside(i, j)) return;
        auto&& cell = data_.GetData(i, j);
        if (z > cell) cell = z;
    }

private:
    static int ToIndex(double u)
    {
        const double f = std::floor(u + 0.5);
        if (std::isnan(f)) return -1;
        if (f <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        if (f >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        return static_cast<int>(f);
    }

    CZData<T> data_;
    double originX_ = 0.0;
    double originY_ = 0.0;
    double resolution_ = -1.0;  // side of a cell, world units; -1 before Init
};
