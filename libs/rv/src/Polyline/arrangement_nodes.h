#pragma once
// The nodes where the ends of a drawing's pieces meet, for the arrangement
// of its pieces (arrangement.h).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace piece_arrangement {

// The nodes where ends meet, as sets joined by union-find. Each set knows
// the short pieces (shorter than a few tolerances along their path) that
// have an end in it: a join of two sets that a chain of short pieces
// already links, within `reach` along the chain, is refused, so that a
// chain of fine pieces never collapses into a point nor folds onto itself
// however close its ends lie.
class Nodes {
public:
    using Index = std::uint32_t;

    explicit Nodes(double reach) : reach_(reach) {}
    Index Add()
    {
        parent_.push_back(static_cast<Index>(parent_.size()));
        connected_.push_back(parent_.back());
        shortPieces_.emplace_back();
        return parent_.back();
    }
    // A short piece from node a to node b, `length` long along its path.
    void AddShort(Index a, Index b, double length)
    {
        const Index id = static_cast<Index>(shorts_.size());
        shorts_.push_back({a, b, length});
        shortPieces_[Find(a)].push_back(id);
        shortPieces_[Find(b)].push_back(id);
        connected_[Root(connected_, a)] = Root(connected_, b);
    }
    Index Find(Index n) { return Root(parent_, n); }
    // Joins the sets of a and b unless short pieces link them; true when
    // they are (now) one.
    bool Join(Index a, Index b)
    {
        const Index ra = Find(a), rb = Find(b);
        if (ra == rb) return true;
        if (!shortPieces_[ra].empty() && !shortPieces_[rb].empty() &&
            (ChainLinked(a, b) || ChainLinked(ra, rb) || Linked(ra, rb)))
            return false;
        const Index keep = std::min(ra, rb), gone = std::max(ra, rb);
        parent_[gone] = keep;
        connected_[Root(connected_, ra)] = Root(connected_, rb);
        shortPieces_[keep].insert(shortPieces_[keep].end(), shortPieces_[gone].begin(), shortPieces_[gone].end());
        shortPieces_[gone].clear();
        shortPieces_[gone].shrink_to_fit();
        return true;
    }
    std::size_t Size() const { return parent_.size(); }

    // Notes where each set lies along its chain of short pieces, as the sets
    // now stand, for the chains whose sets hold at most two ends of short
    // pieces (fine pieces joined end to end, open or closed): ChainLinked
    // then answers at once for two nodes of one such chain.
    void MapChains();

    // Whether a and b lay on one chain mapped by MapChains, closer than
    // reach along it (so that short pieces link their sets: joins made
    // since can only link more). False also when that is not known.
    bool ChainLinked(Index a, Index b) const
    {
        if (a >= chainOf_.size() || b >= chainOf_.size() || chainOf_[a] == kNoChain || chainOf_[a] != chainOf_[b])
            return false;
        const Chain& chain = chains_[chainOf_[a]];
        double d = std::fabs(along_[a] - along_[b]);
        if (chain.closed) d = std::min(d, chain.length - d);
        // Sums taken in another order than Linked's: a stretch about as long
        // as reach is left to it.
        return d < reach_ * (1 - 1e-9);
    }

private:
    struct Short {
        Index a, b;
        double length;
    };
    struct Chain {
        double length;
        bool closed;
    };
    static constexpr Index kNoChain = std::numeric_limits<Index>::max();

    static Index Root(std::vector<Index>& parent, Index n)
    {
        while (parent[n] != n) {
            parent[n] = parent[parent[n]];
            n = parent[n];
        }
        return n;
    }

    // Whether a chain of short pieces runs from set a to set b within
    // reach_ along it: never when no short pieces and joins connect them.
    bool Linked(Index a, Index b);

    const double reach_;
    std::vector<Index> parent_;
    // The nodes that short pieces and joins connect, however far along.
    std::vector<Index> connected_;
    std::vector<std::vector<Index>> shortPieces_;  // by set root: ids in shorts_
    std::vector<Short> shorts_;
    // By node, as MapChains found them: its chain and its place along it.
    std::vector<Index> chainOf_;
    std::vector<double> along_;
    std::vector<Chain> chains_;
    // Linked's search: the shortest stretch found to each set, and the sets
    // it reached.
    std::vector<double> reached_;
    std::vector<Index> touched_;
};

}  // namespace piece_arrangement
