// The cut-out round the bores of a real part: linkrods.step (Open
// CASCADE's sample, a small connecting rod 2 thick whose bores are 0.44 and
// 1.03 across) loaded through the program's reader, cut out with a 0.3175
// cutter from stock flush with the rod or grown up to 1 round it, at
// distances around geometry from 0.05 to 0.5, the program written through
// the generic millimetre configuration and read back by LinuxCNC's rs274.
// Each bore the cutter fits is cut at every level all round: nowhere on
// the bore's circle as the file draws it does the cut leave more than the
// tolerance and the mesh's own cusp, and nowhere does it reach beyond that
// circle. The stock and the distance change nothing round the bores: every
// set-up leaves the same wall. A bore the cutter does not fit is named and
// not entered.
#include "support/cutout_program.h"
#include "support/loader_checks.h"
#include "support/rs274_runner.h"
#include "support/sanitized_build.h"
#include "support/wall_oracle.h"

#include "camlib/op_cutout.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cutout_link_bores_test {

namespace {

using namespace rivelto::test;

// rs274 prints four decimals of the program's three: each end of a move
// lies this far from where it was meant, mm. A cut may reach this far
// beyond a bore's circle.
constexpr double kPrinted = 0.0006;
// Two set-ups that cut the same path may leave walls this far apart: each
// is read from its own printed program, mm.
constexpr double kAlike = 2.0 * kPrinted;
// The rod, 2 thick, is cut in passes of 0.5: at these levels, mm.
constexpr double kStepdown = 0.5;
constexpr double kLevels[] = {1.5, 1.0, 0.5, 0.0};

// The rod's bores as the file draws them: the circles of their edges,
// upright at z 0 and 2 (its CIRCLE entities #3575 and #7485), mm.
struct Bore {
    const char* name;
    double x, y, radius;
};
const Bore kBores[] = {{"the small end's bore", 7.75, 3.125, 0.219923711459},
                       {"the big end's bore", 3.875, 3.25, 0.517234284238}};
constexpr double kRodBottom = 0.0, kRodTop = 2.0;

struct Case {
    double cutter;          // mm
    double side;            // the stock beyond the rod on its four sides, mm
    double distance;        // the distance around geometry, mm
    const wchar_t* notice;  // the operation's notice
    // The shank as wide as the cutter (a small end mill of one diameter
    // throughout), else the default tool's 1/8 inch shank.
    bool ownShank = false;
};

std::string Name(const Case& c)
{
    std::ostringstream name;
    name << "cutter " << c.cutter << (c.ownShank ? " on its own shank" : "") << ", stock " << c.side
         << " round, distance " << c.distance;
    return name.str();
}

// Every stock and distance with the 0.3175 cutter, which fits both bores
// (the small one with 0.061 to spare each side), on the default tool's
// shank and on a shank as wide as itself; then a 0.5 cutter, which fits
// only the big one and names the other. The sanitizers take two set-ups,
// each a full calculation. (When the cut-out traced its outline on a net,
// the cutter on its own shank cut the small bore as an open arc, a third of
// it never cut, in 12 of the 16 set-ups.)
std::vector<Case> Cases()
{
    if (rv::test::SanitizedBuild()) return {{0.3175, 0.1, 0.05, L""}, {0.3175, 0.25, 0.2, L"", true}};
    std::vector<Case> cases;
    for (const bool ownShank : {false, true})
        for (const double side : {0.0, 0.1, 0.25, 1.0})
            for (const double distance : {0.05, 0.1, 0.2, 0.5})
                cases.push_back({0.3175, side, distance, L"", ownShank});
    cases.push_back({0.5, 0.25, 0.2, L"1 opening is too small for the cutter and is not cut"});
    return cases;
}

// Places round a bore's circle where the wall left is measured: every half
// degree.
constexpr int kPlaces = 720;
// The wall left at each place round one bore, at each level (mm); empty
// for a bore the cutter does not fit.
using WallLeft = std::vector<std::array<double, kPlaces>>;

struct Cut {
    Point from, to;  // part coordinates, mm
};

double DistanceXY(const Point& p, const Cut& c)
{
    return camlib::test::PointSegmentDistance({p.x, p.y}, {c.from.x, c.from.y}, {c.to.x, c.to.y});
}

// One set-up on the open rod: its stock and distance set on the job, the
// job's one operation a cut-out with its cutter, calculated, posted and read
// back, and each bore judged; `walls` gets the wall left round each bore.
void CheckSetUp(const Case& c, CRiveltoDoc& doc, const CPolygonModel2& model, const BoundingBox& part,
                std::vector<WallLeft>& walls)
{
    walls.assign(std::size(kBores), {});
    const std::shared_ptr<CJob> job = doc.GetJob();
    SetCutoutStock(*job, BoundingBox(Point(part.min.x - c.side, part.min.y - c.side, part.min.z),
                                     Point(part.max.x + c.side, part.max.y + c.side, part.max.z)));
    job->SetMachineMargin(c.distance);
    job->ClearOperations();
    auto op = std::make_shared<rvOp2D>();
    const std::shared_ptr<CTool> tool = MakeDefaultOperationTool();
    tool->SetDiameterMM(c.cutter);
    if (c.ownShank) tool->SetShaftDiameterMM(c.cutter);
    op->SetTool(tool);
    op->SetStepdown(Dimension::MM(kStepdown));
    job->AddOperation(op);
    std::wstring error;
    ASSERT_TRUE(job->Calculate(doc.GetGeometry(), MakeProgress(), error)) << ToNarrow(error);
    EXPECT_EQ(op->GetNotice(), c.notice);

    Rs274Run run;
    ASSERT_NO_FATAL_FAILURE(ReadBackProgram(*job, tool->GetToolNumber(), run));
    const Point zero = job->GetProgramZero();
    std::vector<Cut> cuts;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ASSERT_EQ(move.kind, Rs274Call::Kind::Feed) << "arc fitting is off";
        cuts.push_back({move.start + zero, move.end + zero});
    }

    const double r = c.cutter / 2.0;
    const double t = op->GetTolerance().GetMM();
    for (std::size_t b = 0; b < std::size(kBores); ++b) {
        const Bore& bore = kBores[b];
        SCOPED_TRACE(bore.name);
        const Point centre(bore.x, bore.y, 0.0);
        // The feeds in the rod whose axis comes inside the bore.
        std::vector<Cut> inside;
        for (const Cut& cut : cuts)
            if (std::min(cut.from.z, cut.to.z) < kRodTop - kPrinted && DistanceXY(centre, cut) < bore.radius)
                inside.push_back(cut);
        if (2.0 * bore.radius <= c.cutter) {
            EXPECT_TRUE(inside.empty()) << "a bore the cutter does not fit is entered";
            continue;
        }

        // No cut reaches beyond the circle: a feed's farthest point from the
        // centre is one of its ends.
        double beyond = -std::numeric_limits<double>::infinity();
        Point beyondAt;
        for (const Cut& cut : inside)
            for (const Point& p : {cut.from, cut.to})
                if (p.DistanceXY(centre) + r - bore.radius > beyond) {
                    beyond = p.DistanceXY(centre) + r - bore.radius;
                    beyondAt = p;
                }
        EXPECT_LE(beyond, kPrinted) << "the cutter reaches beyond the bore at (" << beyondAt.x << ", " << beyondAt.y
                                    << ", " << beyondAt.z << ")";

        // At every level, all round: the wall left at a place on the circle
        // is the distance from there to the nearest cut less the cutter's
        // radius. The mesh's flats lie inside the circle by up to its cusp,
        // and a path round them may leave that much more.
        // A cusp of a tenth of the radius would leave 50 degrees of the
        // circle without a vertex: the mesh is not on it.
        const double cusp = MeshCusp(model, bore.x, bore.y, bore.radius, -std::numbers::pi, std::numbers::pi);
        ASSERT_LT(cusp, 0.1 * bore.radius) << "the mesh has no vertices round the circle: the rod is not where "
                                               "the file draws it";
        const double allowed = t + cusp + kPrinted;
        WallLeft& wall = walls[b];
        wall.resize(std::size(kLevels));
        for (std::size_t i = 0; i < std::size(kLevels); ++i) {
            const double level = kLevels[i];
            SCOPED_TRACE(::testing::Message() << "level " << level);
            std::vector<Cut> atLevel;
            for (const Cut& cut : inside)
                if (std::fabs(cut.from.z - level) <= kPrinted && std::fabs(cut.to.z - level) <= kPrinted)
                    atLevel.push_back(cut);
            ASSERT_FALSE(atLevel.empty()) << "the bore is not cut at this level";
            double left = 0.0, leftAt = 0.0;
            int over = 0;  // places where more than allowed is left
            for (int k = 0; k < kPlaces; ++k) {
                const double a = 2.0 * std::numbers::pi * k / kPlaces;
                const Point w(bore.x + bore.radius * std::cos(a), bore.y + bore.radius * std::sin(a), level);
                double nearest = std::numeric_limits<double>::infinity();
                for (const Cut& cut : atLevel) nearest = std::min(nearest, DistanceXY(w, cut));
                wall[i][k] = nearest - r;
                if (wall[i][k] > left) left = wall[i][k], leftAt = 360.0 * k / kPlaces;
                if (wall[i][k] > allowed) ++over;
            }
            EXPECT_LE(left, allowed) << "at " << leftAt << " degrees; " << 360.0 * over / kPlaces
                                     << " degrees of the circle are left more than the tolerance " << t
                                     << " and the mesh's cusp " << cusp;
        }
    }
}

class CutoutLinkBores : public LinkrodsFixture {};

// The rod opened once, as a user tries one set-up after another on it;
// set-ups with the same cutter, on either shank, leave the same wall round
// each bore.
TEST_F(CutoutLinkBores, EveryBoreTheCutterFitsIsCutAllRoundAtEveryLevelWhateverTheStock)
{
    std::shared_ptr<CPolygonModel2> model;
    ASSERT_NO_FATAL_FAILURE(OpenLinkrods(model));
    CRiveltoDoc* doc = app->GetDocument();
    const BoundingBox part = PartBox(doc);
    ASSERT_NEAR(part.min.z, kRodBottom, 1e-6);
    ASSERT_NEAR(part.max.z, kRodTop, 1e-6);

    // The first set-up of each cutter and the walls it left.
    std::map<double, std::pair<Case, std::vector<WallLeft>>> first;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(Name(c));
        std::vector<WallLeft> walls;
        CheckSetUp(c, *doc, *model, part, walls);
        if (HasFatalFailure()) continue;
        const auto [at, added] = first.try_emplace(c.cutter, c, walls);
        if (added) continue;
        const std::vector<WallLeft>& before = at->second.second;
        for (std::size_t b = 0; b < std::size(kBores); ++b) {
            ASSERT_EQ(walls[b].size(), before[b].size());
            double differs = 0.0, differsAt = 0.0, level = 0.0;
            for (std::size_t i = 0; i < walls[b].size(); ++i)
                for (int k = 0; k < kPlaces; ++k)
                    if (std::fabs(walls[b][i][k] - before[b][i][k]) > differs) {
                        differs = std::fabs(walls[b][i][k] - before[b][i][k]);
                        differsAt = 360.0 * k / kPlaces;
                        level = kLevels[i];
                    }
            EXPECT_LE(differs, kAlike) << "round " << kBores[b].name << " the wall left differs from that of "
                                       << Name(at->second.first) << " at " << differsAt << " degrees, level " << level;
        }
    }
}


// What the notice names on the rod, worked out from its sizes: the bores
// each cutter is too wide for (0.44 and 1.03 across), and nothing else; the
// corners where its shank meets its round ends, curved walls bulging
// toward the cutter, leave fillets, even for a cutter as wide as the rod.
TEST_F(CutoutLinkBores, TheNoticeNamesTheBoresTooSmallAndNoFilletOfTheRod)
{
    std::shared_ptr<CPolygonModel2> model;
    ASSERT_NO_FATAL_FAILURE(OpenLinkrods(model));
    CRiveltoDoc* doc = app->GetDocument();
    const BoundingBox part = PartBox(doc);
    const std::shared_ptr<CJob> job = doc->GetJob();
    SetCutoutStock(*job, BoundingBox(Point(part.min.x - 2, part.min.y - 2, part.min.z),
                                     Point(part.max.x + 2, part.max.y + 2, part.max.z)));
    job->SetMachineMargin(1.0);
    auto op = std::make_shared<rvOp2D>();
    op->SetStepdown(Dimension::MM(0.5));
    op->SetTolerance(Dimension::MM(0.01));
    job->AddOperation(op);
    const wchar_t* const kOne = L"1 opening is too small for the cutter and is not cut";
    const wchar_t* const kTwo = L"2 openings are too small for the cutter and are not cut";
    const struct {
        double cutter;
        const wchar_t* notice;
    } cases[] = {{0.2, L""}, {0.3175, L""}, {0.5, kOne}, {1.0, kOne}, {1.5, kTwo}, {2.0, kTwo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cutter);
        const std::shared_ptr<CTool> tool = MakeDefaultOperationTool();
        tool->SetDiameterMM(c.cutter);
        op->SetTool(tool);
        std::wstring error;
        ASSERT_TRUE(job->Calculate(doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);
        EXPECT_EQ(op->GetNotice(), c.notice);
    }
}

}  // namespace

}  // namespace cutout_link_bores_test
