#include "rv/point_hash.h"

#include "rv/exception.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// floor(0.5 + v / tolerance) as int32: halves round up (−0.5 gives 0, 0.5
// gives 1). Out-of-range cells are clamped, NaN is the lowest cell, so the
// conversion is always defined.
std::int32_t CellCoordinate(double v, double inverseCellSize)
{
    const double k = std::floor(0.5 + v * inverseCellSize);
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (!(k >= lo)) return std::numeric_limits<std::int32_t>::min();
    if (k > hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(k);
}

double CheckedInverse(double tolerance, int expected)
{
    if (!(tolerance > 0.0)) throw rv::Exception("PointHash: the tolerance must be greater than 0");
    if (expected < 1) throw rv::Exception("PointHash: at least one point must be expected");
    return 1.0 / tolerance;
}

// Fibonacci hashing: 2^64 divided by the golden ratio.
constexpr std::uint64_t kGoldenMultiplier = 0x9E3779B97F4A7C15ull;

std::uint32_t HashOf(const CellKey3& key)
{
    return HashCell3(key.kx, key.ky, key.kz);
}

std::uint32_t HashOf(const CellKey2& key)
{
    return HashCell2(key.kx, key.ky);
}

// The index of the stored point in key's cell, or that of p stored anew.
template <class P, class Key>
int AddToCell(const P& p, const Key& key, std::vector<P>& points, std::vector<Key>& keys, CellSlots& slots)
{
    const std::size_t slot =
        slots.Find(HashOf(key), [&keys, &key](int index) { return keys[static_cast<std::size_t>(index)] == key; });
    if (slots.At(slot) >= 0) return slots.At(slot);
    const int index = static_cast<int>(points.size());
    points.push_back(p);
    keys.push_back(key);
    slots.Put(slot, index, points.size(),
              [&keys](int i) { return HashOf(keys[static_cast<std::size_t>(i)]); });
    return index;
}

}  // namespace

// Not the CRC-32 of the keys: zlib's CRC of 12 bytes costs about twice the
// instructions of a whole weld and a third more of its time
// (bench/mesh_io.cpp).
std::uint32_t HashCell3(std::int32_t kx, std::int32_t ky, std::int32_t kz)
{
    std::uint64_t h = static_cast<std::uint32_t>(kx);
    h = h * kGoldenMultiplier ^ static_cast<std::uint32_t>(ky);
    h = h * kGoldenMultiplier ^ static_cast<std::uint32_t>(kz);
    return static_cast<std::uint32_t>((h * kGoldenMultiplier) >> 32);
}

std::uint32_t HashCell2(std::int32_t kx, std::int32_t ky)
{
    std::uint64_t h = static_cast<std::uint32_t>(kx);
    h = h * kGoldenMultiplier ^ static_cast<std::uint32_t>(ky);
    return static_cast<std::uint32_t>((h * kGoldenMultiplier) >> 32);
}

CellSlots::CellSlots(std::size_t expected)
{
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, -1);
}

PointHash::PointHash(double tolerance, int expected)
    : slots_(static_cast<std::size_t>(std::max(expected, 1))), inverseCellSize_(CheckedInverse(tolerance, expected))
{
}

CellKey3 PointHash::Key(const Point& p) const
{
    return {CellCoordinate(p.x, inverseCellSize_), CellCoordinate(p.y, inverseCellSize_),
            CellCoordinate(p.z, inverseCellSize_)};
}

int PointHash::Add(const Point& p)
{
    return AddToCell(p, Key(p), points, keys_, slots_);
}

PointHash2d::PointHash2d(double tolerance, int expected)
    : slots_(static_cast<std::size_t>(std::max(expected, 1))), inverseCellSize_(CheckedInverse(tolerance, expected))
{
}

CellKey2 PointHash2d::Key(const Point2d& p) const
{
    return {CellCoordinate(p.x, inverseCellSize_), CellCoordinate(p.y, inverseCellSize_)};
}

int PointHash2d::Add(const Point2d& p)
{
    return AddToCell(p, Key(p), points, keys_, slots_);
}
