// Job files saved by the last release, c0454eca, open on this code as the
// user saved them. The files under data/jobs were saved by that release's
// own commands: data/jobs/make_jobs.cpp, built against a c0454eca tree's
// libraries and its scripted UI host (data/jobs/README says how), runs
// "QuickFlip" or "SetJobType", "drill" and each toolpath command with its
// dialog's defaults, saves the job with SaveJobFile, then calculates it and
// writes beside the file (NAME.calculated.txt) what that release did with
// each toolpath: its cutting moves and why it left it out.
//
// The part in every file is a 60 × 20 × 10 plate of three 20 mm cells, a
// Ø6 and a Ø5 hole through it and a Ø4 hole 4 deep (its floor at Z 6).
// - quick_flip_drilled_plate.rvf: a quick flip (block 64 × 24 × 12, the
//   plate 1 mm above its bottom), "drill" on every hole with the Ø5 drill
//   given 1.5 mm of break-through (a drill to Z -1.5, 0.5 mm past the
//   block), and a roughing. That release wrote neither the drillings'
//   break-through nor their holes' kinds.
// - every_kind_three_axis.rvf, every_kind_flip.rvf, every_kind_quick_flip.rvf:
//   one new toolpath of each kind at its dialog's defaults (a contour round
//   the plate, a pocket in the Ø6 hole, "drill" on every hole) in a job of
//   each type.
#include "rivelto/job_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/machine_op_2d.h"
#include "camlib/moves_only_output.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/compress.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "support/scratch_dir.h"

namespace job_file_last_release_test {

namespace {

const std::string kJobs = std::string(RIVELTO_TEST_DATA) + "/jobs/";

const char* const kDrilledPlate = "quick_flip_drilled_plate.rvf";
const char* const kEveryKind[] = {"every_kind_three_axis.rvf", "every_kind_flip.rvf", "every_kind_quick_flip.rvf"};

struct Opened {
    std::shared_ptr<CRiveltoDoc> doc = std::make_shared<CRiveltoDoc>();
    std::wstring leftOut;
};

Opened Open(const std::string& name)
{
    Opened opened;
    std::wstring error;
    EXPECT_TRUE(LoadJobFile(opened.doc.get(), ToWide(kJobs + name), error, opened.leftOut)) << ToNarrow(error);
    return opened;
}

// The file's JSON as that release wrote it.
json_value SavedJson(const std::string& name)
{
    std::string text;
    EXPECT_TRUE(Decompress(rv::test::ScratchDir::Read(kJobs + name), text)) << name;
    json_value json;
    EXPECT_TRUE(json.Parse(text)) << name;
    return json;
}

// Counts the moves that cut: feeds, plunges, drilling plunges and arcs.
class CuttingMoves : public MovesOnlyOutput {
public:
    int count = 0;
    void Retract() override {}
    void Plunge(double) override { ++count; }
    void Drill(double) override { ++count; }
    void Rapid(const Point&) override {}
    void RapidXY(const Point&) override {}
    void RapidZ(double) override {}
    void Feed(const Point&) override { ++count; }
    void ArcXY(const Point&, const Point&, const Point&, bool) override { ++count; }
};

int CuttingMoveCount(const CMachineOp& op)
{
    CuttingMoves moves;
    op.EmitMoves(moves);
    return moves.count;
}

// What c0454eca did with one toolpath when it calculated the job.
struct Calculated {
    unsigned setup = 0;
    std::string name;
    int cuttingMoves = 0;
    std::string whyLeftOut;
};

std::vector<Calculated> CalculatedThen(const std::string& name)
{
    std::vector<Calculated> rows;
    std::istringstream lines(rv::test::ScratchDir::Read(kJobs + name + ".calculated.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Calculated row;
        std::string setup, moves;
        std::getline(fields, setup, '\t');
        std::getline(fields, row.name, '\t');
        std::getline(fields, moves, '\t');
        std::getline(fields, row.whyLeftOut);
        row.setup = static_cast<unsigned>(std::stoi(setup));
        row.cuttingMoves = std::stoi(moves);
        rows.push_back(row);
    }
    EXPECT_FALSE(rows.empty()) << name;
    return rows;
}

bool Calculate(CRiveltoDoc& doc)
{
    std::wstring error;
    const bool ok = doc.GetJob()->Calculate(doc.GetGeometry(), MakeProgress(), error);
    EXPECT_TRUE(ok) << ToNarrow(error);
    return ok;
}

std::shared_ptr<rvOpDrilling> DrillingNamed(const cam_setup& setup, const std::wstring& name)
{
    for (const auto& op : setup.GetOperations())
        if (op->GetName() == name) return std::dynamic_pointer_cast<rvOpDrilling>(op);
    return nullptr;
}

std::string Text(const json_value& value)
{
    std::string text;
    value.ToCompactString(text);
    return text;
}

// Where a value read back differs from the value saved: every member the
// release wrote is written again with the same value (a flag saved as 0 or
// 1 may come back as false or true; a number may come back in another
// form). Members the release did not write are the new code's own.
void CompareSaved(const json_value& saved, const json_value& again, const std::string& at,
                  std::vector<std::string>& differences)
{
    if (saved.IsObject()) {
        if (!again.IsObject()) {
            differences.push_back(at + ": no longer an object");
            return;
        }
        for (int i = 0; i < saved.MemberCount(); ++i) {
            const std::string key = saved.GetMemberName(i);
            if (!again.HasMember(key))
                differences.push_back(at + "/" + key + ": dropped");
            else
                CompareSaved(saved.Get(key), again.Get(key), at + "/" + key, differences);
        }
        return;
    }
    if (saved.IsArray()) {
        if (!again.IsArray() || again.Size() != saved.Size()) {
            differences.push_back(at + ": an array of " + std::to_string(saved.Size()) + " is now another length");
            return;
        }
        for (int i = 0; i < saved.Size(); ++i)
            CompareSaved(saved.At(i), again.At(i), at + "[" + std::to_string(i) + "]", differences);
        return;
    }
    if (saved.IsString()) {
        std::string a, b;
        saved.GetString(a, false);
        if (!again.GetString(b, false) || a != b) differences.push_back(at + ": '" + a + "' is now '" + b + "'");
        return;
    }
    if (saved.IsBool() || again.IsBool()) {
        bool a = false, b = false;
        if (!saved.GetBool(a, true) || !again.GetBool(b, true) || a != b)
            differences.push_back(at + ": a flag read otherwise");
        return;
    }
    // Points of outlines and meshes are kept in single precision: such a
    // number comes back as the nearest float.
    double a = 0, b = 0;
    const bool numbers = saved.GetDouble(a, true) && again.IsDefined() && !again.IsString() && again.GetDouble(b, true);
    if (!numbers || (a != b && static_cast<float>(a) != static_cast<float>(b)))
        differences.push_back(at + ": " + Text(saved) + " is now " + Text(again));
}

// ---- The drilled quick flip -------------------------------------------------

// Opened, the job holds every toolpath as saved, each drilling with a new
// drilling's break-through and its holes' kinds worked out from the part:
// the Ø6 and Ø5 holes through, the Ø4 hole blind, for the top's drillings
// and for the bottom's copies alike.
TEST(JobFileLastRelease, TheDrilledQuickFlipOpensWithANewDrillingsBoundAndItsHolesKinds)
{
    const Opened opened = Open(kDrilledPlate);
    EXPECT_EQ(opened.leftOut, L"");
    const std::shared_ptr<CJob> job = opened.doc->GetJob();
    ASSERT_TRUE(job->IsQuickFlip());
    ASSERT_EQ(job->GetSetupCount(), 2u);
    const std::vector<Calculated> then = CalculatedThen(kDrilledPlate);
    for (unsigned s = 0; s < 2; ++s) {
        SCOPED_TRACE(s == 0 ? "top" : "bottom");
        const std::shared_ptr<cam_setup> setup = job->GetSetup(static_cast<int>(s));
        std::vector<std::string> names;
        for (const auto& op : setup->GetOperations()) names.push_back(ToNarrow(op->GetName()));
        std::vector<std::string> namesThen;
        for (const Calculated& row : then)
            if (row.setup == s) namesThen.push_back(row.name);
        EXPECT_EQ(names, namesThen);

        const struct {
            const wchar_t* name;
            std::vector<DrilledHole> holes;
        } drillings[] = {
            {L"Spot Drill", {DrilledHole::Through, DrilledHole::Through, DrilledHole::Blind}},
            {L"6.000 Drill", {DrilledHole::Through}},
            {L"5.000 Drill", {DrilledHole::Through}},
            {L"4.000 Drill", {DrilledHole::Blind}},
        };
        for (const auto& expected : drillings) {
            SCOPED_TRACE(ToNarrow(expected.name));
            const std::shared_ptr<rvOpDrilling> drilling = DrillingNamed(*setup, expected.name);
            ASSERT_NE(drilling, nullptr);
            EXPECT_EQ(drilling->GetBreakThrough(), kNewDrillingBreakThroughMM);
            std::vector<DrilledHole> kinds;
            for (const DrillLocation& at : drilling->GetLocations()) kinds.push_back(at.hole);
            EXPECT_EQ(kinds, expected.holes);
        }
    }
}

// Calculated as the program calculates it: from the top every hole is
// drilled but the Ø5 drill, whose drill to Z -1.5 passes the block's bottom
// (Z -1) by 0.5 mm, more than a new drilling's break-through: it is left out
// and named with the break-through to raise. From below, no drilling drills
// a hole again (that release drilled the Ø6 hole a second time from below,
// through the hole the top had drilled). The other toolpaths are kept as
// that release kept them.
TEST(JobFileLastRelease, TheDrilledQuickFlipDrillsEachHoleOnceFromTheTopWithinANewJobsBound)
{
    const Opened opened = Open(kDrilledPlate);
    ASSERT_TRUE(Calculate(*opened.doc));
    const std::shared_ptr<CJob> job = opened.doc->GetJob();
    const std::shared_ptr<cam_setup> top = job->GetSetup(0);
    const std::shared_ptr<cam_setup> bottom = job->GetSetup(1);

    // Each drill point of the top: a drilling plunge.
    const struct {
        const wchar_t* name;
        int topHoles;
    } drillings[] = {{L"Spot Drill", 3}, {L"6.000 Drill", 1}, {L"5.000 Drill", 0}, {L"4.000 Drill", 1}};
    for (const auto& expected : drillings) {
        SCOPED_TRACE(ToNarrow(expected.name));
        const std::shared_ptr<rvOpDrilling> fromTop = DrillingNamed(*top, expected.name);
        const std::shared_ptr<rvOpDrilling> fromBelow = DrillingNamed(*bottom, expected.name);
        ASSERT_NE(fromTop, nullptr);
        ASSERT_NE(fromBelow, nullptr);
        EXPECT_EQ(CuttingMoveCount(*fromTop), expected.topHoles);
        EXPECT_EQ(CuttingMoveCount(*fromBelow), 0);
        if (expected.topHoles > 0) EXPECT_EQ(top->WhyLeftOut(*fromTop), L"");
    }
    const std::wstring why = top->WhyLeftOut(*DrillingNamed(*top, L"5.000 Drill"));
    // In the program's frame: zero on the block's top centre, over the Ø5 hole.
    EXPECT_NE(why.find(L"its drill to X 0.000 Y 0.000 Z -12.500 mm passes the block's bottom at Z -12.000 mm by "
                       L"0.500 mm, more than its break-through of 0.000 mm"),
              std::wstring::npos)
        << ToNarrow(why);

    for (const Calculated& then : CalculatedThen(kDrilledPlate)) {
        if (then.name.find("Drill") != std::string::npos) continue;
        SCOPED_TRACE(then.name);
        const std::shared_ptr<cam_setup> setup = job->GetSetup(static_cast<int>(then.setup));
        for (const auto& op : setup->GetOperations()) {
            if (ToNarrow(op->GetName()) != then.name) continue;
            EXPECT_EQ(setup->WhyLeftOut(*op), L"");
            EXPECT_GT(CuttingMoveCount(*op), 0);
        }
    }
}

// ---- Every file ---------------------------------------------------------------

// Saved again, each file writes every value it was read from as it stood:
// nothing of what the release saved is dropped or changed on the way.
TEST(JobFileLastRelease, EveryValueSavedIsReadAsSaved)
{
    std::vector<std::string> names(std::begin(kEveryKind), std::end(kEveryKind));
    names.push_back(kDrilledPlate);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Opened opened = Open(name);
        EXPECT_EQ(opened.leftOut, L"");
        json_value again;
        ASSERT_TRUE(SerializeJob(again, json_archive_write, opened.doc.get()));
        std::vector<std::string> differences;
        CompareSaved(SavedJson(name), again, "", differences);
        std::string told;
        for (const std::string& d : differences) told += d + "\n";
        EXPECT_TRUE(differences.empty()) << told;
    }
}

// A toolpath that release kept and this code leaves out on purpose: the
// file, the set-up, the toolpath and its reason; for a facing, the reason
// up to the place, which is worked out from the part and the pass.
struct LeftOutNow {
    const char* file;
    unsigned setup;
    const char* name;
    const wchar_t* why;
    bool placeOfFirstCut = false;  // the reason ends in the place where the pass first cuts into the part
};

// The 3-axis and flip jobs' block is the part's box ("SetJobType" makes it
// so): the facing's first pass, 1 mm down from the block's top, and the
// edge cut round the block's sides both cut into the part, which that
// release did not check for these kinds.
const LeftOutNow kLeftOutNow[] = {
    {"every_kind_three_axis.rvf", 0, "Face", L"it would cut into the part at ", true},
    {"every_kind_three_axis.rvf", 0, "Stock Edge Prep", L"it would cut into the part at X 0.412 Y 0.412 Z -1.000 mm"},
    {"every_kind_flip.rvf", 0, "Face", L"it would cut into the part at ", true},
    {"every_kind_flip.rvf", 0, "Stock Edge Prep", L"it would cut into the part at X 0.412 Y 0.412 Z -1.000 mm"},
};

// The cutting moves as the machine makes them, as straight pieces, from the
// block's top.
class CutPieces : public MovesOnlyOutput {
public:
    explicit CutPieces(double top) : at_(0, 0, top) { SetSafeZ(top); }

    std::vector<std::pair<Point, Point>> pieces;

    void Retract() override { at_.z = std::max(at_.z, safeZ_); }
    void Plunge(double z) override { Cut(Point(at_.x, at_.y, z)); }
    void Drill(double z) override { Cut(Point(at_.x, at_.y, z)); }
    void Rapid(const Point& target) override { at_ = target; }
    void RapidXY(const Point& target) override { at_ = Point(target.x, target.y, at_.z); }
    void RapidZ(double z) override { at_.z = z; }
    void Feed(const Point& target) override { Cut(target); }
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override
    {
        ArcAsLines(centre, start, end, ccw, 1e-5);
    }

private:
    void Cut(const Point& to)
    {
        pieces.emplace_back(at_, to);
        at_ = to;
    }
    Point at_;
};

// How far (mm, in XY) p lies from the box's footprint.
double DistanceXY(const BoundingBox& box, const Point& p)
{
    const double dx = std::max({box.min.x - p.x, 0.0, p.x - box.max.x});
    const double dy = std::max({box.min.y - p.y, 0.0, p.y - box.max.y});
    return std::hypot(dx, dy);
}

// Where a pass at its first cut into a box-shaped part enters it by more
// than `allowance`: the first point of its cutting moves, of a flat cutter
// of radius `radius`, that stands lower than the part's top by more than
// the allowance and within radius - allowance of its footprint (the
// distance to a box is convex along a straight piece: its least is found by
// ternary search, the entry before it by bisection). Empty when none.
std::optional<Point> FirstCutIntoABox(const std::vector<std::pair<Point, Point>>& pieces, const BoundingBox& part,
                                      double radius, double allowance)
{
    const double reach = radius - allowance;
    for (const auto& piece : pieces) {
        const Point from = piece.first, to = piece.second;
        if (!(std::min(from.z, to.z) < part.max.z - allowance)) continue;
        const auto at = [&](double t) { return from + (to - from) * t; };
        const auto apart = [&](double t) { return DistanceXY(part, at(t)); };
        double lo = 0.0, hi = 1.0;
        for (int k = 0; k < 200; ++k) {
            const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
            if (apart(a) < apart(b))
                hi = b;
            else
                lo = a;
        }
        const double nearest = 0.5 * (lo + hi);
        if (!(apart(nearest) < reach)) continue;
        if (apart(0.0) < reach) return at(0.0);
        double outside = 0.0, inside = nearest;
        for (int k = 0; k < 200; ++k) {
            const double mid = 0.5 * (outside + inside);
            (apart(mid) < reach ? inside : outside) = mid;
        }
        return at(inside);
    }
    return std::nullopt;
}

// The place "X x Y y Z z mm" at the end of a reason.
std::optional<Point> PlaceAtTheEnd(const std::wstring& why)
{
    const std::size_t at = why.rfind(L"X ");
    if (at == std::wstring::npos) return std::nullopt;
    double x = 0, y = 0, z = 0;
    if (std::swscanf(why.c_str() + at, L"X %lf Y %lf Z %lf mm", &x, &y, &z) != 3) return std::nullopt;
    return Point(x, y, z);
}

// The facing is named at the place where its pass first cuts into the part
// by more than its tolerance: at a point of the pass (to the three decimals
// printed), no earlier along it than that entry, worked out from the part's
// box and the pass, less 0.001 mm (the printed decimals), and no later than
// 0.1 mm past it: the guard looks at points of the pass under 0.1 mm apart
// for the facing's Ø3.175 cutter at its resolution of 0.001 mm (the
// cutter's reach gained from one point to the next stays within that
// resolution). The part's box is the block's. The
// pass is a copy of the toolpath calculated in the box the set-up gives it
// (the left-out toolpath keeps no moves).
void ExpectNamedAtTheFirstCut(const cam_setup& setup, const CMachineOp& op, const std::wstring& why)
{
    const RigidTransform frame = setup.GetFrame().GetTransform();
    const BoundingBox block = setup.GetStock()->GetBoundsIn(frame);
    const std::shared_ptr<CMachineOp> copy = op.Clone();
    auto* flat = dynamic_cast<CMachineOp2D*>(copy.get());
    ASSERT_NE(flat, nullptr);
    BoundingBox box = block;
    box.ExpandXY(setup.MarginFor(op));
    box.min.z = block.max.z - setup.GetMaxDepth();
    ASSERT_TRUE(flat->Calculate(box, frame, MakeProgress()));
    CutPieces pass(block.max.z);
    pass.Retract();
    copy->EmitMoves(pass);
    const std::shared_ptr<CTool> tool = op.CopyTool();
    ASSERT_TRUE(tool);
    const std::optional<Point> entry =
        FirstCutIntoABox(pass.pieces, block, tool->GetDiameterMM() / 2.0, op.GetTolerance().GetMM());
    ASSERT_TRUE(entry) << "the pass cuts into the part";
    const std::optional<Point> named = PlaceAtTheEnd(why);
    ASSERT_TRUE(named) << ToNarrow(why);
    // The piece of the pass that holds the entry, and how far along it from
    // the entry the named place lies.
    for (const auto& [from, to] : pass.pieces) {
        const Point along = to - from;
        const double length = along.Length();
        if (!(length > 0.0)) continue;
        const Point unit = along * (1.0 / length);
        const double entryAt = (*entry - from).Dot(unit);
        if (!((*entry - (from + unit * entryAt)).Length() < 1e-6 && entryAt >= -1e-6 && entryAt <= length + 1e-6))
            continue;
        const double namedAt = (*named - from).Dot(unit);
        EXPECT_LT((*named - (from + unit * namedAt)).Length(), 0.001) << "named on the pass";
        EXPECT_GE(namedAt - entryAt, -0.001) << "the entry at " << entry->x << ", " << entry->y << ", " << entry->z;
        EXPECT_LE(namedAt - entryAt, 0.1) << "the entry at " << entry->x << ", " << entry->y << ", " << entry->z;
        return;
    }
    ADD_FAILURE() << "no piece of the pass holds its entry";
}

const LeftOutNow* FindLeftOutNow(const std::string& file, unsigned setup, const std::string& name)
{
    for (const LeftOutNow& l : kLeftOutNow)
        if (file == l.file && setup == l.setup && name == l.name) return &l;
    return nullptr;
}

// A new toolpath of each kind at its defaults, in a job of each type, opens
// without a word and is calculated as that release calculated it: every
// toolpath it kept is kept, with cutting moves where it had them, but for
// the guards it lacked: a bottom copy of a drilling drills no hole again
// that the top drilled through (that release drilled the quick flip's
// through holes a second time from below), and the few of kLeftOutNow.
TEST(JobFileLastRelease, EveryToolpathKindOfEachJobTypeIsKeptAsTheReleaseKeptIt)
{
    for (const char* name : kEveryKind) {
        SCOPED_TRACE(name);
        const Opened opened = Open(name);
        EXPECT_EQ(opened.leftOut, L"");
        ASSERT_TRUE(Calculate(*opened.doc));
        const std::shared_ptr<CJob> job = opened.doc->GetJob();
        const std::vector<Calculated> then = CalculatedThen(name);
        std::size_t row = 0;
        for (unsigned s = 0; s < job->GetSetupCount(); ++s) {
            const std::shared_ptr<cam_setup> setup = job->GetSetup(static_cast<int>(s));
            for (const auto& op : setup->GetOperations()) {
                ASSERT_LT(row, then.size());
                const Calculated& was = then[row++];
                SCOPED_TRACE(std::to_string(s) + " " + was.name);
                EXPECT_EQ(was.setup, s);
                EXPECT_EQ(ToNarrow(op->GetName()), was.name);
                if (!was.whyLeftOut.empty()) continue;
                if (s == 1 && std::dynamic_pointer_cast<rvOpDrilling>(op)) {
                    EXPECT_EQ(CuttingMoveCount(*op), 0);
                    continue;
                }
                if (const LeftOutNow* now = FindLeftOutNow(name, s, was.name)) {
                    const std::wstring why = setup->WhyLeftOut(*op);
                    if (now->placeOfFirstCut) {
                        EXPECT_EQ(why.rfind(now->why, 0), 0u) << ToNarrow(why);
                        ExpectNamedAtTheFirstCut(*setup, *op, why);
                    } else {
                        EXPECT_EQ(why, now->why);
                    }
                    EXPECT_EQ(CuttingMoveCount(*op), 0);
                    continue;
                }
                EXPECT_EQ(setup->WhyLeftOut(*op), L"");
                EXPECT_EQ(CuttingMoveCount(*op) > 0, was.cuttingMoves > 0);
            }
        }
        EXPECT_EQ(row, then.size());
    }
}

}  // namespace

}  // namespace job_file_last_release_test
