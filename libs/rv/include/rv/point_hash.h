#pragma once
// Welding by grid cell. Every coordinate is snapped to a grid whose cell size
// is the tolerance, k = floor(0.5 + v / tolerance), and two points are the
// same exactly when their cells agree on every axis. The first point that
// enters a cell is kept as that cell's point; later points in the cell get
// its index. Two points closer than the tolerance stay apart when a cell
// boundary runs between them; two points in one cell weld even when they are
// almost a whole cell apart.
//
// The table has a fixed number of buckets chosen by the caller and never
// rehashes. Indices start at 0 and grow by one per new point. Cell keys are
// 32-bit: a scaled coordinate beyond the int32 range is clamped to it (at a
// tolerance of 0.0001 mm that is beyond ±214 m), and a NaN coordinate counts
// as the lowest cell. Not thread-safe; one welding run per object.
#include <cstdint>
#include <vector>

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

// The CRC-32 of the cell's keys as 4-byte little-endian integers in order
// (kx, ky, kz): the bucket hash of the welders.
std::uint32_t HashCell3(std::int32_t kx, std::int32_t ky, std::int32_t kz);
std::uint32_t HashCell2(std::int32_t kx, std::int32_t ky);

class PointHash {
public:
    // tolerance in model units. Throws rv::Exception when tolerance is not
    // greater than 0 or bucketCount is below 1.
    PointHash(double tolerance, int bucketCount);

    // The index of the stored point in p's cell, or p's new index.
    int Add(const Point& p);
    int Add(double x, double y, double z) { return Add(Point(x, y, z)); }

    // The cell of p.
    CellKey3 Key(const Point& p) const;

    // The stored points in order of first appearance; a point's index is its
    // position here. Read it after welding; do not change it.
    std::vector<Point> points;

private:
    // A bucket holds the indices of its points with their cells beside them,
    // so that a lookup compares keys without leaving the bucket.
    struct Entry {
        CellKey3 key;
        int index;
    };
    std::vector<std::vector<Entry>> buckets_;
    double inverseCellSize_;
};

// The same design in two dimensions.
class PointHash2d {
public:
    PointHash2d(double tolerance, int bucketCount);

    int Add(const Point2d& p);
    int Add(double x, double y) { return Add(Point2d(x, y)); }

    CellKey2 Key(const Point2d& p) const;

    std::vector<Point2d> points;

private:
    struct Entry {
        CellKey2 key;
        int index;
    };
    std::vector<std::vector<Entry>> buckets_;
    double inverseCellSize_;
};
