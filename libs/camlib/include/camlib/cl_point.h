#pragma once
// CLPoint: a cutter-location point, the tip position of a cutter resting on
// the part (model units, single precision) with one 32-bit word of flags
// that the drops, the cutter-location net and the strategies read and set.
// 16 bytes; the net keeps rows of them and the drop helpers allocate them in
// arenas, so it stays a plain copyable record.
//
// The flag word, low bits first:
//   0-17  slope at the contact: |z| of the contact normal (1 flat, 0
//         vertical) stored as floor(1e5 · min(|nz|, 1) + 0.5)
//   18-20 tag of a point reported by the cutter-location net (0 to 7)
//   21-22 kind of the last contact (ContactKind)
//   23    unsupported: the cutter rests on nothing real (set at
//         construction, kept when a drop touches nothing)
//   24    the net already reported this point as a bend point
//   25    an x line of the net has dropped this point
//   26    excluded: the point is cut out of its pass
//   27    no slope is stored in bits 0-17 (set at construction)
#include <cstdint>

#include "rv/point.h"

// The kind of the contact that last raised a point, as the drops report it.
enum class ContactKind : int {
    None = 0,      // nothing touched
    Vertex = 1,    // a vertex of the part
    Edge = 2,      // an edge
    Triangle = 3,  // the inside of a triangle
};

struct CLPoint : Pointf {
    // The origin, with the default flags: unsupported and no normal, all
    // other fields 0.
    CLPoint() = default;
    // The position rounded to floats, with the default flags.
    explicit CLPoint(const Point& p) : Pointf(p) {}

    // The slope value in [0, 1], in steps of 1e-5.
    double GetNormalZ() const { return static_cast<double>(flags_ & kNormalMask) / 1e5; }
    // Stores |nz| (at most 1; NaN counts as 0) and clears the no-normal flag.
    void SetNormalZ(double nz);
    bool HasNoNormal() const { return (flags_ & kNoNormalBit) != 0; }

    int GetTag() const { return static_cast<int>((flags_ >> 18) & 7u); }
    // Only the low three bits of tag are kept.
    void SetTag(int tag) { flags_ = (flags_ & ~(7u << 18)) | ((static_cast<std::uint32_t>(tag) & 7u) << 18); }

    ContactKind GetContactKind() const { return static_cast<ContactKind>((flags_ >> 21) & 3u); }
    void SetContactKind(ContactKind kind)
    {
        flags_ = (flags_ & ~(3u << 21)) | ((static_cast<std::uint32_t>(kind) & 3u) << 21);
    }

    bool IsUnsupported() const { return Bit(23); }
    void SetUnsupported(bool on) { SetBit(23, on); }
    bool IsBendReported() const { return Bit(24); }
    void SetBendReported(bool on) { SetBit(24, on); }
    bool IsXLineDropped() const { return Bit(25); }
    void SetXLineDropped(bool on) { SetBit(25, on); }
    bool IsExcluded() const { return Bit(26); }
    void SetExcluded(bool on) { SetBit(26, on); }

    // The whole flag word, for copying between records and for points that
    // start with every flag clear.
    std::uint32_t GetFlags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }

    static constexpr std::uint32_t kNormalMask = (1u << 18) - 1u;
    static constexpr std::uint32_t kNoNormalBit = 1u << 27;
    // The word of a new point: unsupported and no normal.
    static constexpr std::uint32_t kDefaultFlags = (1u << 23) | kNoNormalBit;

private:
    bool Bit(int bit) const { return (flags_ >> bit) & 1u; }
    void SetBit(int bit, bool on) { flags_ = on ? (flags_ | (1u << bit)) : (flags_ & ~(1u << bit)); }

    std::uint32_t flags_ = kDefaultFlags;
};

static_assert(sizeof(CLPoint) == 16, "a CLPoint is a float triple and one flag word");
