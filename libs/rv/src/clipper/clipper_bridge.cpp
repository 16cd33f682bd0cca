/*
 * Runs polygon booleans and simplification through a library that works on X and Y only, and gives
 * the vertices their Z back afterwards. Boolean and SimplifyChecked follow one path: fill a ZTable
 * from the inputs if any Z is set, copy the paths with ToLib, execute, and let FromLib look up
 * each resulting point. The table is matched by exact integer coordinates, so a vertex keeps its Z
 * only if the library returns it unmoved.
 */
#include "clipper/clipper_bridge.h"

#include <bit>
#include <limits>
#include <string>

#include "rv/exception.h"

namespace rv::clip {

namespace {

// 2^62: the library accepts coordinates up to 2^62 − 1 in magnitude.
constexpr double kRangeLimit = 4611686018427387904.0;
// X of an empty slot; no accepted coordinate reaches it.
constexpr ClipperZ::cInt kEmpty = std::numeric_limits<ClipperZ::cInt>::min();

// Mixes both coordinates into the low bits, since the mask in the table keeps only those. The
// arithmetic is unsigned, so its overflow wraps and is well defined.
std::size_t Hash(ClipperZ::cInt x, ClipperZ::cInt y)
{
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

}  // namespace

ClipperZ::cInt ToUnits(double v, double scale)
{
    const double p = v * scale;
    // Also false for NaN.
    if (!(std::fabs(p) < kRangeLimit)) throw rv::Exception("clipper path: coordinate outside the clipping range");
    // The range check must come first, because casting a double that the integer type cannot hold
    // is undefined. At scale 1000, 1.2345 gives 1234 and −1.2345 gives −1234.
    return static_cast<ClipperZ::cInt>(p);
}

void ZTable::Reset(std::size_t n)
{
    // A power of two, so that mask_ can replace a modulo: n = 10 asks for 36 and gets 64 slots
    // with mask 63. At most half the slots fill, which guarantees the empty slot that ends a
    // probe. The table does not grow, so n must cover all points inserted later.
    const std::size_t capacity = std::bit_ceil(n * 2 + 16);
    slots_.assign(capacity, Slot{kEmpty, 0, 0});
    mask_ = capacity - 1;
}

// Probes linearly and returns either the slot that holds (x, y) or the empty one where it belongs;
// the caller tells them apart by kEmpty. Reset must have run before, as there is no slot to probe
// otherwise.
ZTable::Slot& ZTable::SlotFor(ClipperZ::cInt x, ClipperZ::cInt y)
{
    std::size_t i = Hash(x, y) & mask_;
    while (slots_[i].x != kEmpty && (slots_[i].x != x || slots_[i].y != y)) i = (i + 1) & mask_;
    return slots_[i];
}

void ZTable::InsertFirst(const ClipperZ::IntPoint& p)
{
    Slot& s = SlotFor(p.X, p.Y);
    // A first Z of 0 counts as stored too: after (5, 5) with Z 0, a later (5, 5) with Z 7 changes
    // nothing.
    if (s.x == kEmpty) s = Slot{p.X, p.Y, p.Z};
}

void ZTable::InsertOr(ClipperZ::cInt x, ClipperZ::cInt y, ClipperZ::cInt z)
{
    Slot& s = SlotFor(x, y);
    // A new slot starts at 0 so that the first value goes in unchanged; 1 and then 4 for the same
    // point give 5.
    if (s.x == kEmpty) s = Slot{x, y, 0};
    s.z |= z;
}

ClipperZ::cInt ZTable::Find(ClipperZ::cInt x, ClipperZ::cInt y) const
{
    // Lets a table that was never Reset be asked, where probing would index an empty vector.
    if (slots_.empty()) return 0;
    std::size_t i = Hash(x, y) & mask_;
    while (slots_[i].x != kEmpty) {
        if (slots_[i].x == x && slots_[i].y == y) return slots_[i].z;
        i = (i + 1) & mask_;
    }
    return 0;
}

bool AnyZ(const ClipperZ::Paths& paths)
{
    for (const ClipperZ::Path& path : paths)
        for (const ClipperZ::IntPoint& p : path)
            if (p.Z != 0) return true;
    return false;
}

std::size_t PointCount(const ClipperZ::Paths& paths)
{
    std::size_t n = 0;
    for (const ClipperZ::Path& path : paths) n += path.size();
    return n;
}

void ToLib(const ClipperZ::Path& in, ClipperLib::Path& out)
{
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = ClipperLib::IntPoint(in[i].X, in[i].Y);
}

void ToLib(const ClipperZ::Paths& in, ClipperLib::Paths& out)
{
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) ToLib(in[i], out[i]);
}

void FromLib(const ClipperLib::Paths& in, const ZTable* table, ClipperZ::Paths& out)
{
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const ClipperLib::Path& src = in[i];
        ClipperZ::Path& dst = out[i];
        dst.resize(src.size());
        for (std::size_t j = 0; j < src.size(); ++j) {
            const ClipperZ::cInt z = table ? table->Find(src[j].X, src[j].Y) : 0;
            dst[j] = ClipperZ::IntPoint(src[j].X, src[j].Y, z);
        }
    }
}

bool OffsetKeeps(const ClipperZ::Path& path)
{
    std::size_t high = path.size();
    if (high == 0) return false;
    --high;
    while (high > 0 && path[0] == path[high]) --high;
    int distinct = 1;
    std::size_t last = 0;
    for (std::size_t i = 1; i <= high && distinct < 3; ++i) {
        // Compares with the last counted point, not with all earlier ones. A, B, A loses its
        // closing A and counts 2, so it is not kept; A, B, A, B counts 3 and is.
        if (path[i] != path[last]) {
            ++distinct;
            last = i;
        }
    }
    return distinct >= 3;
}

void ThrowFailed(const char* operation)
{
    throw rv::Exception(std::string("clipper_poly2::") + operation + "(), clipping failed");
}

ClipperZ::Paths Boolean(ClipperLib::ClipType type, const ClipperZ::Paths& subject, const ClipperZ::Paths& clip,
                        const char* operation)
{
    ZTable table;
    const bool withZ = AnyZ(subject) || AnyZ(clip);
    if (withZ) {
        // The sum is an upper bound, since points that share coordinates share a slot.
        table.Reset(PointCount(subject) + PointCount(clip));
        for (const ClipperZ::Path& path : subject)
            for (const ClipperZ::IntPoint& p : path) table.InsertFirst(p);
        for (const ClipperZ::Path& path : clip)
            for (const ClipperZ::IntPoint& p : path) table.InsertFirst(p);
    }
    ClipperLib::Paths libSubject, libClip, solution;
    ToLib(subject, libSubject);
    ToLib(clip, libClip);

    ClipperLib::Clipper clipper;
    bool anyEdge = clipper.AddPaths(libSubject, ClipperLib::ptSubject, true);
    // AddPaths stands to the left of || on purpose: the other way round, a subject with edges
    // would short-circuit the call and the clip paths would not be added.
    anyEdge = clipper.AddPaths(libClip, ClipperLib::ptClip, true) || anyEdge;
    if (!clipper.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
        if (anyEdge) ThrowFailed(operation);
        solution.clear();
    }
    ClipperZ::Paths result;
    FromLib(solution, withZ ? &table : nullptr, result);
    return result;
}

ClipperZ::Paths SimplifyChecked(const ClipperZ::Paths& paths, const char* operation)
{
    ZTable table;
    const bool withZ = AnyZ(paths);
    if (withZ) {
        table.Reset(PointCount(paths));
        for (const ClipperZ::Path& path : paths)
            for (const ClipperZ::IntPoint& p : path) table.InsertFirst(p);
    }
    ClipperLib::Paths libPaths, solution;
    ToLib(paths, libPaths);
    // What the library's SimplifyPolygons does, with its result checked.
    ClipperLib::Clipper clipper(ClipperLib::ioStrictlySimple);
    const bool anyEdge = clipper.AddPaths(libPaths, ClipperLib::ptSubject, true);
    // Under even-odd fill, an area covered by two of the paths counts as outside, so overlapping
    // inputs leave a hole there and are not fused.
    if (!clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
        if (anyEdge) ThrowFailed(operation);
        solution.clear();
    }
    ClipperZ::Paths result;
    FromLib(solution, withZ ? &table : nullptr, result);
    return result;
}

}  // namespace rv::clip
