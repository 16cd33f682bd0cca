#include "camlib/path_linker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "camlib/link_methods.h"
#include "camlib/move.h"
#include "rv/assert.h"
#include "rv/polyline.h"

namespace {

// Squared 3-D distance; a distance that is not a number counts as the
// farthest, so a damaged point is placed last instead of stopping the
// search.
double Distance2(const Point& a, const Point& b)
{
    const double d = a.DistanceSquared(b);
    return std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
}

}  // namespace

void PathLinker::AddLinker(std::shared_ptr<link_method> method)
{
    linkers_.push_back(std::move(method));
}

void PathLinker::AddPolyline(const CPolyline& polyline)
{
    if (polyline.Size() == 0) return;
    PathPiece piece;
    piece.start = polyline.First();
    piece.end = polyline.Last();
    piece.moves.push_back(std::make_shared<CMultiLinearMove>(polyline));
    unplaced_.push_back(std::move(piece));
}

void PathLinker::AddMoves(const std::vector<std::shared_ptr<CMove>>& moves, const Point& start, const Point& end)
{
    unplaced_.push_back(PathPiece{start, end, moves});
}

void PathLinker::Clear()
{
    unplaced_.clear();
    placed_.clear();
    sorted_ = false;
}

const PathLinker::Nearest& PathLinker::NearestTo(std::size_t chain)
{
    Nearest& n = nearest_[chain];
    if (n.piece >= 0 && !taken_[static_cast<std::size_t>(n.piece)]) return n;
    // The first of the nearest live pieces.
    n.piece = -1;
    const Point& end = placed_[chain].end;
    for (std::size_t j = 0; j < unplaced_.size(); ++j) {
        if (taken_[j]) continue;
        const double d = Distance2(end, unplaced_[j].start);
        if (n.piece < 0 || d < n.distance) {
            n.piece = static_cast<long>(j);
            n.distance = d;
        }
    }
    return n;
}

// Removes the taken pieces from the list; every cached nearest piece is
// looked for again.
void PathLinker::Compact()
{
    std::size_t k = 0;
    for (std::size_t j = 0; j < unplaced_.size(); ++j) {
        if (taken_[j]) continue;
        if (k != j) unplaced_[k] = std::move(unplaced_[j]);
        ++k;
    }
    unplaced_.resize(k);
    taken_.assign(k, 0);
    takenCount_ = 0;
    for (Nearest& n : nearest_) n.piece = -1;
}

void PathLinker::Sort()
{
    if (unplaced_.empty()) return;
    if (placed_.empty()) {
        placed_.push_back(std::move(unplaced_.front()));
        unplaced_.erase(unplaced_.begin());
    }
    taken_.assign(unplaced_.size(), 0);
    takenCount_ = 0;
    nearest_.assign(placed_.size(), Nearest{});

    CPolyline link;
    while (takenCount_ < unplaced_.size()) {
        const std::size_t first = placed_.size() > window_ ? placed_.size() - window_ : 0;
        double best = -1.0;
        std::size_t bestChain = 0;
        long bestPiece = -1;
        for (std::size_t i = first; i < placed_.size(); ++i) {
            const Nearest& n = NearestTo(i);
            if (best < 0.0 || n.distance < best) {
                best = n.distance;
                bestChain = i;
                bestPiece = n.piece;
            }
        }
        RV_ASSERT(best >= 0 && bestPiece >= 0);

        PathPiece& piece = unplaced_[static_cast<std::size_t>(bestPiece)];
        const Point from = placed_[bestChain].end;
        bool linked = false;
        for (const std::shared_ptr<link_method>& method : linkers_) {
            link.Clear();
            if (method->Link(from, piece, link)) {
                linked = true;
                break;
            }
        }
        if (linked) {
            // The joining move leaves out the chain's end and the piece's
            // start, where the tool already is and where the piece begins.
            int a = 0, b = link.Size();
            if (b > 0 && link.First() == from) a = 1;
            if (b > a && link.Last() == piece.start) --b;
            CPolyline joint;
            joint.points_.assign(link.points_.begin() + a, link.points_.begin() + std::max(a, b));
            PathPiece& chain = placed_[bestChain];
            chain.moves.push_back(std::make_shared<CMultiLinearMove>(joint));
            chain.moves.insert(chain.moves.end(), std::make_move_iterator(piece.moves.begin()),
                               std::make_move_iterator(piece.moves.end()));
            chain.end = piece.end;
            nearest_[bestChain].piece = -1;
        } else {
            placed_.push_back(std::move(piece));
            nearest_.push_back(Nearest{});
        }
        taken_[static_cast<std::size_t>(bestPiece)] = 1;
        ++takenCount_;
        if (takenCount_ > 64 && 2 * takenCount_ > unplaced_.size()) Compact();
    }
    unplaced_.clear();
    taken_.clear();
    takenCount_ = 0;
    nearest_.clear();
    sorted_ = false;
}

void PathLinker::Output(std::vector<std::shared_ptr<CMove>>& moves)
{
    if (!unplaced_.empty()) Sort();
    if (!sorted_) {
        std::swap(placed_, unplaced_);
        Sort();
        sorted_ = true;
    }
    for (const PathPiece& chain : placed_) {
        moves.push_back(std::make_shared<CXYRapidMove>(Pointf(chain.start)));
        moves.push_back(std::make_shared<CPlungeMove>(chain.start.z));
        moves.insert(moves.end(), chain.moves.begin(), chain.moves.end());
        moves.push_back(std::make_shared<CRetractMove>());
    }
}
