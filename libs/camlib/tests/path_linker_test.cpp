#include "camlib/path_linker.h"

#include "camlib/link_methods.h"
#include "camlib/move.h"
#include "rv/polyline.h"
#include "rv/thread_pool.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace path_linker_test {

namespace {

using namespace camlib::test;
using MoveList = std::vector<std::shared_ptr<CMove>>;

CPolyline Poly(std::vector<Point> points)
{
    CPolyline p;
    p.points_ = std::move(points);
    return p;
}

// A float coordinate widened, as the sink receives it.
Point F(const Point& p)
{
    return Point(Pointf(p));
}

std::vector<OutputCall> Emit(const MoveList& moves)
{
    RecordingOutput out;
    for (const auto& m : moves) m->Emit(&out);
    return out.calls;
}

std::vector<OutputCall> Chain(const Point& start, const std::vector<Point>& feeds)
{
    std::vector<OutputCall> calls{RapidXYCall(F(start)), PlungeCall(start.z)};
    for (const Point& p : feeds) calls.push_back(FeedCall(F(p)));
    calls.push_back(RetractCall());
    return calls;
}

std::vector<OutputCall> Join(std::vector<std::vector<OutputCall>> parts)
{
    std::vector<OutputCall> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(PathLinker, WritesChainsAsRapidPlungeMovesAndRetract)
{
    const CPolyline a = Poly({{0, 0, -1}, {10, 0, -1.25}});
    const CPolyline b = Poly({{10.5, 0, -1.5}, {20, 0, -1.5}});  // 0.5 from a's end
    const CPolyline far = Poly({{30, 0, -1}, {40, 0, -1}});
    const CPolyline high = Poly({{10.5, 0, 0.25}, {20, 0, 0.25}});   // 1.5 above a's end
    const CPolyline level = Poly({{10.5, 0, -0.25}, {20, 0, 0}});   // exactly 1.0 above
    struct Case {
        const char* name;
        std::vector<CPolyline> passes;
        double reach, heightLimit;
        std::vector<OutputCall> expected;
    };
    const Case cases[] = {
        {"nothing", {}, 1.0, 0.0, {}},
        {"one pass", {a}, 1.0, 0.0, Chain(a.First(), a.points_)},
        {"one point", {Poly({{1, 2, 3}})}, 1.0, 0.0, Chain({1, 2, 3}, {{1, 2, 3}})},
        {"empty polyline adds nothing", {CPolyline(), a}, 1.0, 0.0, Chain(a.First(), a.points_)},
        // Within reach: one chain, fed straight from a's end to b's start.
        {"joined", {a, b}, 1.0, 0.0, Chain(a.First(), {a[0], a[1], b[0], b[1]})},
        {"beyond reach", {a, far}, 1.0, 0.0, Join({Chain(a.First(), a.points_), Chain(far.First(), far.points_)})},
        {"reach is in XY only", {a, b}, 0.49, 0.0, Join({Chain(a.First(), a.points_), Chain(b.First(), b.points_)})},
        // A height limit of 1.0 refuses a climb of 1.5 and takes exactly 1.0.
        {"too high", {a, high}, 1.0, 1.0, Join({Chain(a.First(), a.points_), Chain(high.First(), high.points_)})},
        {"just high enough", {a, level}, 1.0, 1.0, Chain(a.First(), {a[0], a[1], level[0], level[1]})},
        {"no height limit", {a, high}, 1.0, 0.0, Chain(a.First(), {a[0], a[1], high[0], high[1]})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathLinker linker;
        linker.AddLinker(MakeDirectLinker(c.reach, c.heightLimit));
        for (const CPolyline& p : c.passes) linker.AddPolyline(p);
        MoveList moves;
        linker.Output(moves);
        EXPECT_EQ(Emit(moves), c.expected);
        EXPECT_TRUE(linker.IsSorted());
    }
}

TEST(PathLinker, JoinedChainHoldsAnEmptyJoiningMove)
{
    PathLinker linker;
    linker.AddLinker(MakeDirectLinker(1.0, 0.0));
    linker.AddPolyline(Poly({{0, 0, 0}, {1, 0, 0}}));
    linker.AddPolyline(Poly({{1.5, 0, 0}, {2, 0, 0}}));
    linker.Sort();
    ASSERT_EQ(linker.Placed().size(), 1u);
    const PathPiece& chain = linker.Placed()[0];
    ASSERT_EQ(chain.moves.size(), 3u);
    EXPECT_TRUE(Emit({chain.moves[1]}).empty());
    EXPECT_EQ(chain.end, Point(2, 0, 0));
    EXPECT_FALSE(linker.IsSorted());
}

TEST(PathLinker, PiecesAreTakenNearestFirstAndNeverReversed)
{
    // No link methods: every pass is its own chain, in the order found.
    PathLinker linker;
    linker.AddPolyline(Poly({{0, 0, 0}, {10, 0, 0}}));    // A
    linker.AddPolyline(Poly({{50, 0, 0}, {60, 0, 0}}));   // B
    linker.AddPolyline(Poly({{20, 0, 0}, {11, 0, 0}}));   // C: its start is 10 from A's end
    linker.AddPolyline(Poly({{12, 0, 0}, {13, 0, 0}}));   // D: 2 from A's end
    MoveList moves;
    linker.Output(moves);
    std::vector<Point> rapids;
    for (const OutputCall& c : Emit(moves))
        if (c.kind == OutputCall::Kind::RapidXY) rapids.push_back(c.a);
    EXPECT_EQ(rapids, (std::vector<Point>{{0, 0, 0}, {12, 0, 0}, {20, 0, 0}, {50, 0, 0}}));
}

TEST(PathLinker, OnlyTheLastChainsOfTheWindowTakePart)
{
    // 17 passes far apart along x, each its own chain; then a pass that
    // starts exactly at the end of chain 0.
    auto run = [](std::size_t window) {
        PathLinker linker;
        linker.SetWindow(window);
        linker.AddLinker(MakeDirectLinker(0.5, 0.0));
        for (int i = 0; i < 17; ++i) linker.AddPolyline(Poly({{100.0 * i, 0, 0}, {100.0 * i + 1, 0, 0}}));
        linker.Sort();
        EXPECT_EQ(linker.Placed().size(), 17u);
        linker.AddPolyline(Poly({{1, 0, 0}, {1, 5, 0}}));
        linker.Sort();
        return linker.Placed();
    };
    // Chain 0 is outside the last 15: the pass starts a chain of its own.
    const std::vector<PathPiece> narrow = run(15);
    ASSERT_EQ(narrow.size(), 18u);
    EXPECT_EQ(narrow[0].end, Point(1, 0, 0));
    EXPECT_EQ(narrow[17].start, Point(1, 0, 0));
    // A window of all 17 lets it join chain 0.
    const std::vector<PathPiece> wide = run(17);
    ASSERT_EQ(wide.size(), 17u);
    EXPECT_EQ(wide[0].end, Point(1, 5, 0));
}

TEST(PathLinker, OutputTwiceRepeatsAndClearEmpties)
{
    PathLinker linker;
    linker.AddPolyline(Poly({{0, 0, 0}, {1, 0, 0}}));
    MoveList once, twice;
    linker.Output(once);
    linker.Output(twice);
    linker.Output(twice);
    EXPECT_EQ(twice.size(), 2 * once.size());
    linker.Clear();
    EXPECT_FALSE(linker.IsSorted());
    MoveList none;
    linker.Output(none);
    EXPECT_TRUE(none.empty());
}

TEST(PathLinker, DamagedPointsArePlacedNotFatal)
{
    // A start that is not a number has no distance; the piece still gets a
    // chain of its own and the others are linked around it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PathLinker linker;
    linker.AddLinker(MakeDirectLinker(1.0, 0.0));
    linker.AddPolyline(Poly({{0, 0, 0}, {1, 0, 0}}));
    linker.AddPolyline(Poly({{nan, 0, 0}, {5, 0, 0}}));
    linker.AddPolyline(Poly({{1.5, 0, 0}, {2, 0, 0}}));
    linker.Sort();
    ASSERT_EQ(linker.Placed().size(), 2u);
    EXPECT_EQ(linker.Placed()[0].end, Point(2, 0, 0));
}

// A link method that records what it was handed and declines.
class Spy : public link_method {
public:
    bool Link(const Point&, const PathPiece&, CPolyline& link) const override
    {
        sizes.push_back(link.Size());
        return false;
    }
    mutable std::vector<int> sizes;
};

// Declines after leaving points in the link.
class Litterer : public link_method {
public:
    bool Link(const Point& from, const PathPiece&, CPolyline& link) const override
    {
        link.Add(from);
        return false;
    }
};

TEST(PathLinker, EveryMethodIsHandedAnEmptyLink)
{
    PathLinker linker;
    linker.AddLinker(std::make_shared<Litterer>());
    auto spy = std::make_shared<Spy>();
    linker.AddLinker(spy);
    linker.AddPolyline(Poly({{0, 0, 0}, {1, 0, 0}}));
    linker.AddPolyline(Poly({{2, 0, 0}, {3, 0, 0}}));
    linker.Sort();
    EXPECT_EQ(spy->sizes, std::vector<int>{0});
}

// ---------------------------------------------------------------- oracle
// The ordering written out plainly: every pair of window chain and unplaced
// piece compared at every step, pieces erased as they are taken. Pieces are
// numbered; a chain is the list of its pieces' numbers.
struct RefPiece {
    Point start, end;
    std::vector<int> ids;
};

void RefSort(std::vector<RefPiece>& placed, std::vector<RefPiece>& unplaced, std::size_t window, double reach)
{
    if (unplaced.empty()) return;
    if (placed.empty()) {
        placed.push_back(unplaced.front());
        unplaced.erase(unplaced.begin());
    }
    while (!unplaced.empty()) {
        const std::size_t first = placed.size() > window ? placed.size() - window : 0;
        double best = -1;
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = first; i < placed.size(); ++i)
            for (std::size_t j = 0; j < unplaced.size(); ++j) {
                const double d = placed[i].end.DistanceSquared(unplaced[j].start);
                if (best < 0 || d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        if (placed[bi].end.DistanceXY(unplaced[bj].start) <= reach) {
            placed[bi].ids.insert(placed[bi].ids.end(), unplaced[bj].ids.begin(), unplaced[bj].ids.end());
            placed[bi].end = unplaced[bj].end;
        } else {
            placed.push_back(unplaced[bj]);
        }
        unplaced.erase(unplaced.begin() + static_cast<long>(bj));
    }
}

TEST(PathLinker, OrderEqualsThePlainSearch)
{
    struct Case {
        const char* name;
        int n;
        bool lattice;  // coordinates on a 1 mm lattice: many equal distances
        double reach;
        std::size_t window;
    };
    const Case cases[] = {
        {"scattered, short reach", 400, false, 3.0, 15},
        {"scattered, no links", 300, false, -1.0, 15},
        {"lattice ties", 400, true, 1.0, 15},
        {"lattice, narrow window", 300, true, 2.0, 3},
        {"scattered, long reach", 300, false, 20.0, 15},
        // Most guesses that a link succeeds fail: the look-ahead comes back
        // again and again, over the grid's rebuilds.
        {"scattered, most guesses fail", 600, false, 1.0, 15},
        {"lattice, most guesses fail", 400, true, 0.5, 15},
    };
    // One worker asks each link as the order reaches it; more ask ahead of
    // it, guessing, and must come to the same order.
    for (const int workers : {1, 6}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(workers);
            rv::ThreadPool pool(workers);
            const rv::ThreadPoolScope use(pool);
            std::mt19937 rng(static_cast<unsigned>(c.n) * 7u + static_cast<unsigned>(c.window));
            std::uniform_real_distribution<double> u(0.0, 60.0);
            std::uniform_int_distribution<int> l(0, 8);
            auto coord = [&] { return c.lattice ? double(l(rng)) : u(rng); };

            PathLinker linker;
            linker.SetWindow(c.window);
            if (c.reach >= 0) linker.AddLinker(MakeDirectLinker(c.reach, 0.0));
            std::vector<RefPiece> refPlaced, refUnplaced;
            std::map<const CMove*, int> idOf;
            for (int i = 0; i < c.n; ++i) {
                const Point s(coord(), coord(), coord() / 8), e(coord(), coord(), coord() / 8);
                MoveList moves{std::make_shared<CMultiLinearMove>(Poly({s, e}))};
                idOf[moves[0].get()] = i;
                linker.AddMoves(moves, s, e);
                refUnplaced.push_back({s, e, {i}});
            }
            MoveList out;
            linker.Output(out);
            RefSort(refPlaced, refUnplaced, c.window, c.reach);
            std::swap(refPlaced, refUnplaced);
            RefSort(refPlaced, refUnplaced, c.window, c.reach);

            std::vector<std::vector<int>> chains(1);
            for (const auto& m : out) {
                if (dynamic_cast<const CRetractMove*>(m.get())) chains.emplace_back();
                const auto it = idOf.find(m.get());
                if (it != idOf.end()) chains.back().push_back(it->second);
            }
            chains.pop_back();
            std::vector<std::vector<int>> expected;
            for (const RefPiece& p : refPlaced) expected.push_back(p.ids);
            EXPECT_EQ(chains, expected);
        }
    }
}

}  // namespace

}  // namespace path_linker_test
