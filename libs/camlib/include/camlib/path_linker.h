#pragma once
// PathLinker: puts an operation's cutting passes in machining order and,
// where one of its link methods allows, joins the end of one pass to the
// start of the next by a feed move instead of a retract, a rapid and a
// plunge. Output writes every chain of joined passes as a rapid in XY to
// the chain's start, a plunge to the start's height, the chain's moves and
// a retract.
//
// The order: starting from the first piece added, repeatedly the unplaced
// piece whose start lies nearest (3-D) to the end of one of the last
// `window` chains is taken; ties go to the earlier chain, then the earlier
// piece. The link methods are asked in the order they were added; the first
// that links joins the piece to that chain, otherwise the piece starts a
// chain of its own. Pieces are never reversed. Output orders the chains
// among themselves the same way once more before writing them.
//
// Each link is decided from the chain's end and the piece's start alone, so
// the linker asks the link methods ahead of the order on the thread pool: it
// follows the order forward from where it stands (guessing that every link
// it has not asked yet succeeds) and asks the pairs it meets at once; the
// order then reads the answers it needs and asks again, from where it stands,
// only when its guess went wrong. The answers are those one thread gives, so
// the toolpath is the same on any number of threads. An answer is kept until
// Clear: Output's ordering of the chains asks many pairs again.
//
// Lengths are millimetres in the set-up's frame. A linker serves one
// operation on one thread; its link methods are called from several threads
// at once, for pairs the order may never take.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rv/point.h"
#include "rv/polyline.h"

class CMove;
class link_method;

// One pass, or a chain of passes already joined.
struct PathPiece {
    Point start;
    Point end;
    std::vector<std::shared_ptr<CMove>> moves;
};

class PathLinker {
public:
    PathLinker() = default;

    // Link methods are tried in the order they were added; the linker
    // shares them.
    void AddLinker(std::shared_ptr<link_method> method);
    // A piece of one feed move through every point, from the first point to
    // the last. An empty polyline adds nothing.
    void AddPolyline(const CPolyline& polyline);
    // A piece holding these moves, from start to end.
    void AddMoves(const std::vector<std::shared_ptr<CMove>>& moves, const Point& start, const Point& end);
    // Drops every piece and chain; the link methods stay.
    void Clear();

    // Orders and links the unplaced pieces onto the placed chains.
    void Sort();
    // Sorts what is unplaced, orders the chains among themselves once, and
    // appends the toolpath to moves. A second call without Clear appends the
    // same chains again.
    void Output(std::vector<std::shared_ptr<CMove>>& moves);

    // How many of the most recently placed chains a piece may join (15).
    std::size_t Window() const { return window_; }
    void SetWindow(std::size_t window) { window_ = window; }
    // Output has ordered the chains among themselves.
    bool IsSorted() const { return sorted_; }
    const std::vector<PathPiece>& Placed() const { return placed_; }
    const std::vector<PathPiece>& Unplaced() const { return unplaced_; }

private:
    // A link method's answer for one chain end and piece start.
    struct LinkAnswer {
        bool linked = false;
        CPolyline joint;  // the joining move, ends left out
    };
    // The bits of the chain end's and the piece start's coordinates.
    using LinkKey = std::array<std::uint64_t, 6>;
    struct LinkKeyHash {
        std::size_t operator()(const LinkKey& key) const;
    };
    static LinkKey KeyOf(const Point& from, const Point& to);
    // What the link methods say, in order, for the piece after `from`.
    LinkAnswer Ask(const Point& from, const PathPiece& piece) const;

    bool sorted_ = false;
    std::size_t window_ = 15;
    std::vector<std::shared_ptr<link_method>> linkers_;
    std::vector<PathPiece> unplaced_;
    std::vector<PathPiece> placed_;
    std::unordered_map<LinkKey, LinkAnswer, LinkKeyHash> answers_;
};
