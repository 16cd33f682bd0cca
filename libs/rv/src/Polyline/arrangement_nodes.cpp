/*
 * Tells whether short pieces already link two sets of nodes within reach, which makes Join refuse
 * them. Linked searches outward from one set at each call, while MapChains lays simple chains out
 * by distance once, for ChainLinked to compare places. Those places stay as they were until
 * MapChains runs again.
 */
#include "Polyline/arrangement_nodes.h"

#include <utility>

namespace piece_arrangement {

// Both a and b must be set roots: shortPieces_ is filled by root, and b is compared with what Find
// returns.
bool Nodes::Linked(Index a, Index b)
{
    if (Root(connected_, a) != Root(connected_, b)) return false;
    constexpr double kUnreached = std::numeric_limits<double>::infinity();
    if (reached_.size() < parent_.size()) reached_.resize(parent_.size(), kUnreached);
    std::vector<std::pair<Index, double>> front = {{a, 0.0}};
    reached_[a] = 0;
    touched_.push_back(a);
    bool found = false;
    while (!front.empty() && !found) {
        const auto [node, along] = front.back();
        front.pop_back();
        for (const Index id : shortPieces_[node]) {
            const Short& piece = shorts_[id];
            const double further = along + piece.length;
            if (further > reach_) continue;
            const Index ra = Find(piece.a);
            const Index next = ra == node ? Find(piece.b) : ra;
            if (next == b) {
                found = true;
                break;
            }
            // Sets are not taken nearest first, so a shorter way found later is followed again:
            // with reach 10, a set reached at 8 and then at 3 can now pass a piece of length 5.
            if (reached_[next] <= further) continue;
            if (reached_[next] == kUnreached) touched_.push_back(next);
            reached_[next] = further;
            front.emplace_back(next, further);
        }
    }
    // Distances left behind would make the next search skip sets.
    for (const Index t : touched_) reached_[t] = kUnreached;
    touched_.clear();
    return found;
}

void Nodes::MapChains()
{
    const std::size_t n = parent_.size();
    std::vector<Index> rootChain(n, kNoChain);
    std::vector<double> rootAlong(n, 0);
    std::vector<char> seen(n, 0);
    chains_.clear();
    const auto across = [&](Index id, Index root) {
        const Index ra = Find(shorts_[id].a);
        return ra == root ? Find(shorts_[id].b) : ra;
    };
    std::vector<Index> component;
    for (Index r = 0; r < n; ++r) {
        if (parent_[r] != r || shortPieces_[r].empty() || seen[r]) continue;
        // The sets the short pieces link to r; a chain when each holds at
        // most two ends of them, and no piece's ends met.
        component.assign(1, r);
        seen[r] = 1;
        bool chain = true;
        for (std::size_t k = 0; k < component.size(); ++k) {
            const Index c = component[k];
            chain = chain && shortPieces_[c].size() <= 2;
            // Goes on once chain is false, so that the whole component is marked seen and no later
            // root starts within it.
            for (const Index id : shortPieces_[c]) {
                const Index next = across(id, c);
                chain = chain && next != c;
                if (!seen[next]) {
                    seen[next] = 1;
                    component.push_back(next);
                }
            }
        }
        if (!chain) continue;
        // Along it from one end, or round it from r when it is closed.
        Index start = r;
        for (const Index c : component)
            if (shortPieces_[c].size() == 1) {
                start = c;
                break;
            }
        const bool closed = shortPieces_[start].size() == 2;
        const Index number = static_cast<Index>(chains_.size());
        double along = 0;
        Index came = kNoChain;
        for (Index at = start;;) {
            rootChain[at] = number;
            rootAlong[at] = along;
            const std::vector<Index>& ids = shortPieces_[at];
            // Told apart by piece, not by set, since two pieces may link the same two sets.
            const Index next = ids[0] != came ? ids[0] : ids.size() > 1 ? ids[1] : kNoChain;
            if (next == kNoChain) break;
            // Added before the test for start, so a closed chain counts its last piece: lengths 2,
            // 3 and 4 give places 0, 2 and 5, and length 9.
            along += shorts_[next].length;
            came = next;
            at = across(next, at);
            if (at == start) break;
        }
        chains_.push_back({along, closed});
    }
    // Kept by node, so that a place still holds when a later join changes the root.
    chainOf_.assign(n, kNoChain);
    along_.assign(n, 0);
    for (Index i = 0; i < n; ++i) {
        chainOf_[i] = rootChain[Find(i)];
        along_[i] = rootAlong[Find(i)];
    }
}

}  // namespace piece_arrangement
