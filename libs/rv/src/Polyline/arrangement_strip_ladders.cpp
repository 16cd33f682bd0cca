// The strip rule's ladders (StripRule, arrangement_strips.h): sides side by
// side across a hole, each pairing with the one before or the one after;
// the likeliest reading of each ladder, and the gaps told.
#include <array>

#include "Polyline/arrangement_strips.h"

namespace piece_arrangement {

namespace {

// A reading's cost, compared in order: sides with a hole on both sides or
// material on both sides off a strip's middle, then the taper of the
// strips taken, then their width.
struct Cost {
    int sides = 0;
    double taper = 0, width = 0;
    Cost operator+(const Cost& c) const { return {sides + c.sides, taper + c.taper, width + c.width}; }
    bool operator<(const Cost& c) const
    {
        if (sides != c.sides) return sides < c.sides;
        // Tapers and widths summed in another order differ in the last bits.
        const double taperTie = 1e-6 * (1 + std::fabs(taper) + std::fabs(c.taper));
        if (std::fabs(taper - c.taper) > taperTie) return taper < c.taper;
        const double widthTie = 1e-9 * (std::fabs(width) + std::fabs(c.width));
        return width < c.width - widthTie;
    }
};

// Stands for the hole beyond a ladder's end sides, in place of a gap.
constexpr Index kBeyond = std::numeric_limits<Index>::max();

// The likeliest reading of a ladder: which of its gaps (`order`, in turn,
// round or from end to end) are strips, in `taken`. Each side costs
// sideCost(gap before, taken, gap after, taken) (kBeyond at an end) and
// each gap gapCost(gap, taken); the least sum wins, the first found among
// equals. By dynamic programming along the ladder: best[k][s] is the least
// cost of the gaps up to k, gap k taken (s = 1) or not, with the sides
// before it; round, once with the first gap taken and once without.
template <class SideCost, class GapCost>
void Read(const std::vector<Index>& order, bool round, const SideCost& sideCost, const GapCost& gapCost,
          std::vector<char>& taken)
{
    const std::size_t n = order.size();
    taken.assign(n, 0);
    std::optional<Cost> least;
    std::vector<std::array<std::optional<Cost>, 2>> best(n);
    std::vector<std::array<int, 2>> came(n, {0, 0});
    for (const int first : {1, 0}) {
        for (auto& b : best) b = {std::nullopt, std::nullopt};
        for (const int s : {0, 1})
            if (!round || s == first)
                best[0][s] = gapCost(order[0], s) + (round ? Cost{} : sideCost(kBeyond, false, order[0], s));
        for (std::size_t k = 1; k < n; ++k)
            for (const int s : {0, 1})
                for (const int r : {0, 1}) {
                    if (!best[k - 1][r]) continue;
                    const Cost c = *best[k - 1][r] + sideCost(order[k - 1], r, order[k], s) + gapCost(order[k], s);
                    if (!best[k][s] || c < *best[k][s]) {
                        best[k][s] = c;
                        came[k][s] = r;
                    }
                }
        for (const int s : {0, 1}) {
            if (!best[n - 1][s]) continue;
            const Cost end = *best[n - 1][s] + (round ? sideCost(order[n - 1], s, order[0], first)
                                                      : sideCost(order[n - 1], s, kBeyond, false));
            if (least && !(end < *least)) continue;
            least = end;
            for (std::size_t k = n, at = static_cast<std::size_t>(s); k-- > 0;) {
                taken[k] = static_cast<char>(at);
                at = static_cast<std::size_t>(came[k][at]);
            }
        }
        if (!round) break;
    }
}

}  // namespace

Index StripRule::LadderOf(Index s)
{
    while (ladder_[s] != s) s = ladder_[s] = ladder_[ladder_[s]];
    return s;
}

void StripRule::LinkLadders()
{
    const Index count = static_cast<Index>(sides_.size());
    at_.assign(count, {kNone, kNone});
    ladder_.resize(count);
    std::iota(ladder_.begin(), ladder_.end(), Index{0});
    std::vector<char> forked(count, 0);
    for (Index g = 0; g < gaps_.size(); ++g) {
        const Gap& gap = gaps_[g];
        if (!gap.valid || !gap.within) continue;
        for (const auto& [s, which] : {std::pair(gap.p, gap.pSide), std::pair(gap.q, gap.qSide)}) {
            Index& slot = at_[s][static_cast<std::size_t>(which)];
            if (slot != kNone) forked[s] = 1;
            slot = g;
        }
        ladder_[LadderOf(gap.p)] = LadderOf(gap.q);
    }
    forked_.assign(count, 0);
    for (Index s = 0; s < count; ++s)
        if (forked[s]) forked_[LadderOf(s)] = 1;
}

std::pair<std::vector<Index>, bool> StripRule::Rungs(Index from) const
{
    std::vector<Index> order;
    Index side = from;
    for (Index g = at_[from][0] != kNone ? at_[from][0] : at_[from][1];
         g != kNone && (order.empty() || g != order.front());) {
        order.push_back(g);
        side = gaps_[g].p == side ? gaps_[g].q : gaps_[g].p;
        g = at_[side][0] == g ? at_[side][1] : at_[side][0];
    }
    return {order, at_[from][0] != kNone && at_[from][1] != kNone};
}

bool StripRule::Alike(const Gap& a, const Gap& b) const
{
    return std::fabs(a.taper - b.taper) <= kAlikeTaper &&
           std::fabs(a.width - b.width) <= kAlikeWidth * std::max(a.width, b.width);
}

void StripRule::ReadLadder(const std::vector<Index>& order, bool round)
{
    // What a side costs with the gaps on its two sides (kBeyond: the hole
    // beyond the ladder) taken as material or not: a hole on both sides, 2;
    // material on both, nothing along the middle of alike strips (a centre
    // line, as likely as a side that pairs with one), else 3. Sides equally
    // spaced then read as strips every other gap rather than all material,
    // by the width taken, and are told.
    const auto sideCost = [&](Index before, bool beforeSolid, Index after, bool afterSolid) {
        Cost cost;
        if (!beforeSolid && !afterSolid) cost.sides = 2;
        else if (beforeSolid && afterSolid) cost.sides = Alike(gaps_[before], gaps_[after]) ? 0 : 3;
        return cost;
    };
    const auto gapCost = [&](Index g, bool taken) { return taken ? Cost{0, gaps_[g].taper, gaps_[g].width} : Cost{}; };
    std::vector<char> taken;
    Read(order, round, sideCost, gapCost, taken);
    // Open where a strip taken is like a window beside it.
    const std::size_t n = order.size();
    bool settled = true;
    for (std::size_t k = 0; k < n; ++k)
        for (const std::size_t b : {(k + n - 1) % n, (k + 1) % n}) {
            const bool beside = round || (b + 1 == k) || (k + 1 == b);
            if (beside && taken[k] && !taken[b] && Alike(gaps_[order[k]], gaps_[order[b]])) settled = false;
        }
    // Sides equally spaced all along, crossed by other lines, are a ruled
    // table's: they only divide, and nothing is open.
    bool ruled = !settled;
    for (std::size_t k = 0; k < n && ruled; ++k)
        ruled = gaps_[order[k]].faces.size() > 1 && (k == 0 || Alike(gaps_[order[k]], gaps_[order[k - 1]]));
    if (ruled) return;
    for (std::size_t k = 0; k < n; ++k) {
        if (!taken[k]) continue;
        const Gap& gap = gaps_[order[k]];
        if (!settled) {
            Tell(order[k]);
            continue;
        }
        for (const Index f : gap.faces) flip_[f] = 1;
        bounds_[gap.p] = bounds_[gap.q] = 1;
    }
}

void StripRule::TellBeyondLimits()
{
    for (Index g = 0; g < gaps_.size(); ++g) {
        const Gap& gap = gaps_[g];
        if (gap.valid && !gap.within && !bounds_[gap.p] && !bounds_[gap.q] &&
            std::none_of(gap.faces.begin(), gap.faces.end(), [&](Index f) { return flip_[f] != 0; }))
            Tell(g);
    }
}

void StripRule::Tell(Index g)
{
    if (told_ == 0) firstTold_ = f_.InsideFace(gaps_[g].faces.front());
    ++told_;
}

void FaceSteps::Strips(std::vector<char>& solid, PieceArrangement& open) const
{
    StripRule(*this, solid).Run(open);
}

void FaceSteps::WireFaces(const std::vector<char>& solid, PieceArrangement& open) const
{
    for (Index c = 0; c < cycles_.size(); ++c) {
        if (!wireFill_[c] || solid[c] || area_[c] <= minArea_) continue;
        if (open.openFaces == 0) open.firstOpenFace = InsideFace(c);
        ++open.openFaces;
    }
}

}  // namespace piece_arrangement
