#pragma once
// The bridge between our paths with Z (ClipperZ) and the clipping library
// (Clipper 6, built with 64-bit coordinates, open paths and no Z). Only the
// sources under src/clipper see the library's header.
//
// Z travels beside the library: before an operation the (X, Y) of every
// input vertex is mapped to its Z; after it, every output vertex found in
// that map gets its Z and every other point (made at a crossing or by an
// offset) gets 0. Where several input vertices share one (X, Y), the first
// one's Z is kept (subject before clip, paths and points in order). When
// every input Z is 0 no map is built.
#include <clipper.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rv/clipper_path.h"

namespace rv::clip {

// One integer unit per 0.001 mm.
constexpr double kScale = 1000.0;

// v × scale truncated toward zero. Throws rv::Exception
// "clipper path: coordinate outside the clipping range" when the product is
// not finite or beyond the library's range of ±(2^62 − 1) units.
ClipperZ::cInt ToUnits(double v, double scale);
inline ClipperZ::cInt ToUnits(double mm)
{
    return ToUnits(mm, kScale);
}

// An open-addressed table from (X, Y) to a Z value; absent points read 0.
class ZTable {
public:
    // Empties the table and makes room for n points.
    void Reset(std::size_t n);
    // Keeps the first Z stored for an (X, Y).
    void InsertFirst(const ClipperZ::IntPoint& p);
    // Ors z into the value stored for (X, Y).
    void InsertOr(ClipperZ::cInt x, ClipperZ::cInt y, ClipperZ::cInt z);
    ClipperZ::cInt Find(ClipperZ::cInt x, ClipperZ::cInt y) const;

private:
    struct Slot {
        ClipperZ::cInt x;
        ClipperZ::cInt y;
        ClipperZ::cInt z;
    };
    Slot& SlotFor(ClipperZ::cInt x, ClipperZ::cInt y);
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// True when any point of the paths has a Z other than 0.
bool AnyZ(const ClipperZ::Paths& paths);
std::size_t PointCount(const ClipperZ::Paths& paths);

// Copies X and Y into the library's form.
void ToLib(const ClipperZ::Path& in, ClipperLib::Path& out);
void ToLib(const ClipperZ::Paths& in, ClipperLib::Paths& out);
// Copies back, with Z from the table, or 0 when table is null.
void FromLib(const ClipperLib::Paths& in, const ZTable* table, ClipperZ::Paths& out);

// True for a closed path that the library's offsetter keeps: at least 3
// points once consecutive duplicates and closing repeats of the first
// point are gone. Growing such a path never gives an empty result.
bool OffsetKeeps(const ClipperZ::Path& path);

// Throws rv::Exception "clipper_poly2::<operation>(), clipping failed".
[[noreturn]] void ThrowFailed(const char* operation);

// A boolean operation with even-odd fill for both operands: subject and
// clip closed. The library reports no success for an operation without any
// edge (every path empty or degenerate); that result is empty, not a
// failure. Any other unsuccessful execution throws (ThrowFailed).
ClipperZ::Paths Boolean(ClipperLib::ClipType type, const ClipperZ::Paths& subject, const ClipperZ::Paths& clip,
                        const char* operation);
// The strictly simple union of the paths (even-odd), checked like Boolean.
ClipperZ::Paths SimplifyChecked(const ClipperZ::Paths& paths, const char* operation);

}  // namespace rv::clip
