// The split of long parallel-finish lines into pieces runs on the thread
// pool, each line gathered in parts of a few thousand points side by side:
// the pieces are those of one walk along each line, whatever the number of
// workers.
#include "camlib/op_parallel_finish.h"

#include "rv/arena.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parallel_finish_split_mt_test {

namespace {

// Lines along X at z = 0, points 0.25 apart, excluded where marked 'x'.
class Lines {
public:
    void Add(const std::string& marks, double y)
    {
        ClPointPtrList& line = lines.emplace_back();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            CLPoint p(Point(0.25 * static_cast<double>(i), y, 0.0));
            p.SetNormalZ(1.0);
            p.SetExcluded(marks[i] == 'x');
            line.push_back(NewPoint(arena, p));
        }
    }

    ArenaAllocator arena{1 << 20};
    std::vector<ClPointPtrList> lines;
};

// The pieces one walk along the lines gives where no run joins another
// (w = 0.3 and runs at least two gaps apart): each run of four kept points
// or more (longer than 2 w), in order.
std::vector<ClPointPtrList> RunsOfFourOrMore(const std::vector<ClPointPtrList>& lines)
{
    std::vector<ClPointPtrList> pieces;
    for (const ClPointPtrList& line : lines) {
        ClPointPtrList run;
        for (CLPoint* p : line) {
            if (!p->IsExcluded()) run.push_back(p);
            if (p->IsExcluded() || p == line.back()) {
                if (run.size() >= 4) pieces.push_back(run);
                run.clear();
            }
        }
    }
    return pieces;
}

std::vector<std::size_t> Sizes(const std::vector<ClPointPtrList>& pieces)
{
    std::vector<std::size_t> sizes;
    for (const ClPointPtrList& piece : pieces) sizes.push_back(piece.size());
    return sizes;
}

TEST(ParallelFinishSplit, LongLinesSplitOnOneTwoAndEightWorkersAsOneWalkSplitsThem)
{
    // Runs crossing from one part into the next, exclusions either side of
    // a cut, a run too short only when whole, a cut inside an exclusion, a
    // line kept from end to end and one starting excluded.
    std::string marks(20000, '.');
    marks[4095] = marks[4096] = 'x';    // either side of the first cut
    marks[8190] = marks[8194] = 'x';    // three kept points across the second: dropped
    marks[12286] = marks[12291] = 'x';  // four across the third: kept
    for (std::size_t i = 16300; i < 16500; ++i) marks[i] = 'x';
    marks[19999] = 'x';
    Lines lines;
    lines.Add(marks, 0.0);
    lines.Add(std::string(9000, '.'), 10.0);
    lines.Add("x" + std::string(5000, '.'), 20.0);
    const std::vector<ClPointPtrList> expected = RunsOfFourOrMore(lines.lines);
    ASSERT_EQ(Sizes(expected), (std::vector<std::size_t>{4095, 4093, 4091, 4, 4008, 3499, 9000, 5000}));
    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(workers);
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        std::vector<ClPointPtrList> pieces;
        rvOpParallelFinish::SplitLinesAtExcluded(pieces, lines.lines, 0.3);
        EXPECT_EQ(pieces, expected);
        std::vector<ClPointPtrList> alone;
        rvOpParallelFinish::SplitAtExcluded(alone, lines.lines.front(), 0.3);
        EXPECT_EQ(alone, std::vector<ClPointPtrList>(expected.begin(), expected.begin() + 6));
    }
}

}  // namespace

}  // namespace parallel_finish_split_mt_test
