#pragma once
// Link methods: the ways the path linker (camlib/path_linker.h) may join the
// end of a placed chain to the start of the next piece by a feed move.
//
// Link(from, to, link) gets the chain's end, the candidate piece (of which
// only the start is read) and an empty polyline. On true, link holds the
// joining path from `from` to the piece's start (the linker drops its first
// point when it equals `from` and its last when it equals the start); on
// false it is left empty and the piece is entered by a rapid and a plunge
// instead, which is always safe.
//
// The path linker asks ahead of its order on the thread pool: Link is called
// from several threads at once, also for pairs the order never takes, and
// its answer must depend on `from` and the piece's start alone.
//
// Lengths are millimetres in the set-up's frame.
#include <cstdint>
#include <memory>

#include "camlib/clearance_target.h"

struct Point;
struct PathPiece;
class CPolyline;

// What the dropping link methods read of the operation's calculation; the
// operation keeps it alive while it links.
using LinkContext = ClearanceTarget;

// The arena block of one link attempt of the dropping methods: 4,096 points,
// the samples of a long link; a link refined beyond them chains more blocks.
// A link attempt is made for many pairs of pieces, on every thread: a block
// stays small enough for the heap to hand it out again, where a large one is
// mapped, cleared and given back to the system at each attempt.
inline constexpr std::uint64_t kLinkArenaBlockBytes = 64u * 1024u;

class link_method {
public:
    virtual ~link_method() = default;
    virtual bool Link(const Point& from, const PathPiece& to, CPolyline& link) const = 0;

    // A value an operation may keep with the method; -1 until set. The
    // methods here do not read it.
    double Get() const { return value_; }
    void Set(double value) { value_ = value; }

protected:
    link_method() = default;

private:
    double value_ = -1.0;
};

// A straight feed between ends at most maxDistance apart in XY and, when
// maxHeight is above 0, at most maxHeight apart in z. Nothing is dropped:
// the operations give it only the reach of one cell of their grid.
class DirectLinker : public link_method {
public:
    DirectLinker(double maxDistance, double maxHeight) : maxDistance_(maxDistance), maxHeight_(maxHeight) {}
    bool Link(const Point& from, const PathPiece& to, CPolyline& link) const override;

private:
    double maxDistance_;
    double maxHeight_;
};

// A link between neighbouring parallel passes that follows the surface:
// for ends at most maxX apart in x and maxY apart in y, the cutter is
// dropped along the straight line between them (context step, refined at
// the context's resolution), kept no lower than the lower end, and the link
// is reduced with the context's reduction tolerance. It declines when a
// point leaves the region, or when the surface there lies above the
// context's top: the link would have to cut into the part.
class ParallelPathLinker : public link_method {
public:
    // context must outlive the method's use.
    ParallelPathLinker(const LinkContext* context, double maxX, double maxY)
        : context_(context), maxX_(maxX), maxY_(maxY)
    {
    }
    bool Link(const Point& from, const PathPiece& to, CPolyline& link) const override;

private:
    const LinkContext* context_;
    double maxX_;
    double maxY_;
};

// A link over the part: up from `from` to zc, the higher end plus the
// clearance, across at zc and down onto the piece's start. It declines when
// zc is above the context's top, or when along the line the cutter would
// rest above zc, on hidden geometry, or outside the region.
class ClearanceLinker : public link_method {
public:
    // context must outlive the method's use.
    ClearanceLinker(const LinkContext* context, double clearance) : context_(context), clearance_(clearance) {}
    bool Link(const Point& from, const PathPiece& to, CPolyline& link) const override;

private:
    const LinkContext* context_;
    double clearance_;
};

// Never links.
class NoLinker : public link_method {
public:
    bool Link(const Point& from, const PathPiece& to, CPolyline& link) const override;
};

std::shared_ptr<link_method> MakeDirectLinker(double maxDistance, double maxHeight);
std::shared_ptr<link_method> MakeParallelPathLinker(const LinkContext* context, double maxX, double maxY);
std::shared_ptr<link_method> MakeClearanceLinker(const LinkContext* context, double clearance);
// A NoLinker: every piece is entered by its own rapid and plunge.
std::shared_ptr<link_method> MakeNoLinker();
