#include "rv/point_hash.h"

#include "rv/crc32.h"
#include "rv/exception.h"

#include <cmath>
#include <cstring>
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

// The hash read as a signed 32-bit value, sign-extended, then reduced as an
// unsigned 64-bit number.
std::size_t BucketOf(std::uint32_t hash, std::size_t bucketCount)
{
    const auto extended = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(hash)));
    return static_cast<std::size_t>(extended % bucketCount);
}

double CheckedInverse(double tolerance, int bucketCount)
{
    if (!(tolerance > 0.0)) throw rv::Exception("PointHash: the tolerance must be greater than 0");
    if (bucketCount < 1) throw rv::Exception("PointHash: at least one bucket is needed");
    return 1.0 / tolerance;
}

}  // namespace

std::uint32_t HashCell3(std::int32_t kx, std::int32_t ky, std::int32_t kz)
{
    // One pass over the 12 bytes gives the same CRC as three in a row.
    unsigned char bytes[12];
    std::memcpy(bytes, &kx, 4);
    std::memcpy(bytes + 4, &ky, 4);
    std::memcpy(bytes + 8, &kz, 4);
    std::uint32_t crc = 0;
    return Crc32Update(crc, bytes, sizeof bytes);
}

std::uint32_t HashCell2(std::int32_t kx, std::int32_t ky)
{
    unsigned char bytes[8];
    std::memcpy(bytes, &kx, 4);
    std::memcpy(bytes + 4, &ky, 4);
    std::uint32_t crc = 0;
    return Crc32Update(crc, bytes, sizeof bytes);
}

PointHash::PointHash(double tolerance, int bucketCount) : inverseCellSize_(CheckedInverse(tolerance, bucketCount))
{
    buckets_.resize(static_cast<std::size_t>(bucketCount));
}

CellKey3 PointHash::Key(const Point& p) const
{
    return {CellCoordinate(p.x, inverseCellSize_), CellCoordinate(p.y, inverseCellSize_),
            CellCoordinate(p.z, inverseCellSize_)};
}

int PointHash::Add(const Point& p)
{
    const CellKey3 key = Key(p);
    auto& bucket = buckets_[BucketOf(HashCell3(key.kx, key.ky, key.kz), buckets_.size())];
    for (const Entry& e : bucket)
        if (e.key == key) return e.index;
    const int index = static_cast<int>(points.size());
    points.push_back(p);
    bucket.push_back({key, index});
    return index;
}

PointHash2d::PointHash2d(double tolerance, int bucketCount) : inverseCellSize_(CheckedInverse(tolerance, bucketCount))
{
    buckets_.resize(static_cast<std::size_t>(bucketCount));
}

CellKey2 PointHash2d::Key(const Point2d& p) const
{
    return {CellCoordinate(p.x, inverseCellSize_), CellCoordinate(p.y, inverseCellSize_)};
}

int PointHash2d::Add(const Point2d& p)
{
    const CellKey2 key = Key(p);
    auto& bucket = buckets_[BucketOf(HashCell2(key.kx, key.ky), buckets_.size())];
    for (const Entry& e : bucket)
        if (e.key == key) return e.index;
    const int index = static_cast<int>(points.size());
    points.push_back(p);
    bucket.push_back({key, index});
    return index;
}
