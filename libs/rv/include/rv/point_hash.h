#pragma once
// Welding by grid cell. Every coordinate is snapped to a grid whose cell size
// is the tolerance, k = floor(0.5 + v / tolerance), and two points are the
// same exactly when their cells agree on every axis. The first point that
// enters a cell is kept as that cell's point; later points in the cell get
// its index. Two points closer than the tolerance stay apart when a cell
// boundary runs between them; two points in one cell weld even when they are
// almost a whole cell apart.
//
// The table is open-addressed (a slot holds a point's index, the point's
// cell kept beside it), at most half full: it starts with room for the
// points the caller expects and doubles when they are more. Indices start
// at 0 and grow by one per new point. Cell keys are
// 32-bit: a scaled coordinate beyond the int32 range is clamped to it (at a
// tolerance of 0.0001 mm that is beyond ±214 m), and a NaN coordinate counts
// as the lowest cell. Not thread-safe; one welding run per object.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rv/face.h"
#include "rv/point.h"

struct CellKey3 {
    std::int32_t kx = 0;
    std::int32_t ky = 0;
    std::int32_t kz = 0;
    bool operator==(const CellKey3&) const = default;
};

struct CellKey2 {
    std::int32_t kx = 0;
    std::int32_t ky = 0;
    bool operator==(const CellKey2&) const = default;
};

// The slot hash of a cell, which picks where the table looks first for its
// point: the keys mixed by multiplication, the high half of the product
// taken, so that the low bits the table uses spread neighbouring cells.
std::uint32_t HashCell3(std::int32_t kx, std::int32_t ky, std::int32_t kz);
std::uint32_t HashCell2(std::int32_t kx, std::int32_t ky);

// A triangle of welded corners that repeats an index: two of its corners
// fell into one cell, and it has collapsed.
inline bool RepeatsAnIndex(const TriangleIndices& t)
{
    return t.i0 == t.i1 || t.i1 == t.i2 || t.i0 == t.i2;
}

// The slots of an open-addressed table of point indices (-1 empty), for a
// welder that keeps each point's cell beside it.
class CellSlots {
public:
    // Room for expected points (at least 1) before the table grows.
    explicit CellSlots(std::size_t expected);

    // The slot of the index whose cell is key (equal says whether an index
    // is that of key), or the empty slot where key goes.
    template <class Equal>
    std::size_t Find(std::uint32_t hash, const Equal& equal) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        while (slots_[slot] >= 0 && !equal(slots_[slot])) slot = (slot + 1) & mask;
        return slot;
    }
    int At(std::size_t slot) const { return slots_[slot]; }
    // Puts index, the count-th point, into the empty slot found for it;
    // past half full the table doubles, each point's slot found anew by
    // hashOf(index).
    template <class HashOf>
    void Put(std::size_t slot, int index, std::size_t count, const HashOf& hashOf)
    {
        slots_[slot] = index;
        if (2 * count <= slots_.size()) return;
        slots_.assign(2 * slots_.size(), -1);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t s = hashOf(static_cast<int>(i)) & mask;
            while (slots_[s] >= 0) s = (s + 1) & mask;
            slots_[s] = static_cast<int>(i);
        }
    }

private:
    std::vector<int> slots_;
};

class PointHash {
public:
    // tolerance in model units; expected: the points expected (the table
    // grows past them). Throws rv::Exception when tolerance is not greater
    // than 0 or expected is below 1.
    PointHash(double tolerance, int expected);

    // The index of the stored point in p's cell, or p's new index.
    int Add(const Point& p);
    int Add(double x, double y, double z) { return Add(Point(x, y, z)); }

    // The cell of p.
    CellKey3 Key(const Point& p) const;

    // The stored points in order of first appearance; a point's index is its
    // position here. Read it after welding; do not change it.
    std::vector<Point> points;

private:
    std::vector<CellKey3> keys_;  // the cell of each stored point
    CellSlots slots_;
    double inverseCellSize_;
};

// The same design in two dimensions.
class PointHash2d {
public:
    PointHash2d(double tolerance, int expected);

    int Add(const Point2d& p);
    int Add(double x, double y) { return Add(Point2d(x, y)); }

    CellKey2 Key(const Point2d& p) const;

    std::vector<Point2d> points;

private:
    std::vector<CellKey2> keys_;
    CellSlots slots_;
    double inverseCellSize_;
};
