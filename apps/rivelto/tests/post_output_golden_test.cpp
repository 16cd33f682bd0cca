// One small set-up, written through every shipped configuration: the bytes
// of each program against its golden file (data/golden/<configuration>.nc),
// each program read back by LinuxCNC's rs274 and checked against the move
// list, and the machining-time estimate of the same list against the feeds
// rs274 found.
//
// The golden files are the writer's own output, reviewed by eye when made.
// To make them again after a deliberate change of the writer or of a
// configuration, run this test with RIVELTO_UPDATE_GOLDEN=1: it rewrites
// them in the source tree and fails, so that the new files are looked at
// before they are committed.
#include "output/calc_time_output.h"
#include "output/post_output.h"

#include "camlib/move.h"
#include "camlib/stock.h"
#include "camlib/tool.h"

#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"

#include "support/build_folders.h"
#include "support/rs274_runner.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace rivelto::test::post_output_golden_test {
namespace {

using Kind = Rs274Call::Kind;
using rv::test::ScratchDir;

const char* const kConfigurations[] = {
    "rs274_generic_mm.con", "rs274_generic_inch.con", "linuxcnc_mm.con", "linuxcnc_inch.con",
    "grbl_mm.con",          "grbl_inch.con",          "mach3_mm.con",    "mach3_inch.con",
};

// ---- The set-up --------------------------------------------------------------------

// Millimetres. Every coordinate is a multiple of 2.54 mm, so that inch
// programs print it exactly with four decimals and arcs keep their radius.
constexpr double kSafeZ = 5.08;
constexpr double kDeepest = -7.62;
const Point kStockMin(0, 0, -12.7);
const Point kStockMax(50.8, 50.8, 0);

struct Operation {
    const char* title;
    std::shared_ptr<CTool> tool;  // at its speed for this operation
    double feedRate, plungeRate;  // mm/min
    std::vector<std::shared_ptr<CMove>> moves;
};

std::shared_ptr<CTool> Tool(int number, double diameter, double cornerRadius, int rpm)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetToolNumber(number);
    tool->SetDiameter(diameter);
    tool->SetCornerRadius(cornerRadius);
    tool->SetFluteLength(20);
    tool->SetOverallLength(50);
    tool->SetRPM(rpm);
    return tool;
}

template <class M, class... Args>
std::shared_ptr<CMove> Make(Args&&... args)
{
    return std::make_shared<M>(std::forward<Args>(args)...);
}

std::shared_ptr<CMove> Feed(float x, float y, float z)
{
    return Make<CMultiLinearMove>(Pointf(x, y, z));
}

std::shared_ptr<CMove> Arc(Pointf start, Pointf end, Pointf centre, bool ccw)
{
    return Make<CArcMoveXY>(start, end, centre, ccw);
}

// Three operations: a rough pass (the first move goes to X0 Y0; two
// counter-clockwise arcs in a row), a finish pass with the same tool at a
// new speed (clockwise arcs, a comment), and two drilled holes with a second
// tool. The first title holds parentheses, as a user may type them.
std::vector<Operation> GoldenSetUp()
{
    const float z1 = -2.54f, z2 = -5.08f;
    return {
        {"Rough (6 mm)", Tool(1, 6, 0, 12000), 254, 127,
         {
             Make<CXYRapidMove>(Pointf(0, 0, 0)),
             Make<CRapidMove>(Pointf(0, 0, 2.54f)),
             Make<CPlungeMove>(z1),
             Feed(25.4f, 0, z1),
             Feed(25.4f, 12.7f, z1),
             Arc({25.4f, 12.7f, z1}, {38.1f, 25.4f, z1}, {25.4f, 25.4f, z1}, true),
             Arc({38.1f, 25.4f, z1}, {25.4f, 38.1f, z1}, {25.4f, 25.4f, z1}, true),
             Feed(12.7f, 38.1f, z1),
             Make<CRetractMove>(),
         }},
        {"Finish", Tool(1, 6, 0, 16000), 508, 254,
         {
             Make<CXYRapidMove>(Pointf(12.7f, 12.7f, 0)),
             Make<CRapidMove>(Pointf(12.7f, 12.7f, 2.54f)),
             Make<CPlungeMove>(z2),
             Feed(12.7f, 38.1f, z2),
             Arc({12.7f, 38.1f, z2}, {38.1f, 38.1f, z2}, {25.4f, 38.1f, z2}, false),
             Make<CCommentMove>("Spring pass"),
             Feed(38.1f, 12.7f, z2),
             Arc({38.1f, 12.7f, z2}, {25.4f, 0, z2}, {25.4f, 12.7f, z2}, false),
             Arc({25.4f, 0, z2}, {12.7f, 12.7f, z2}, {25.4f, 12.7f, z2}, false),
             Make<CRetractMove>(),
         }},
        {"Drill", Tool(2, 3, 1.5, 10000), 254, 127,
         {
             Make<CRapidMove>(Pointf(50.8f, 0, static_cast<float>(kSafeZ))),
             Make<CDrillMove>(kDeepest),
             Make<CRetractMove>(),
             Make<CXYRapidMove>(Pointf(50.8f, 50.8f, 0)),
             Make<CDrillMove>(kDeepest),
             Make<CRetractMove>(),
         }},
    };
}

// The set-up's output routine: safe height, the first rates, the program
// header, then per operation its tool (a copy at the operation's speed), the
// first retract, its rates, its title and its moves; the spindle stops last.
void WriteSetUp(COutput& out, const std::vector<Operation>& operations)
{
    out.SetSafeZ(kSafeZ);
    out.SetFeedRate(operations.front().feedRate);
    out.SetPlungeRate(operations.front().plungeRate);
    if (out.WantsProgramHeader()) {
        out.SetExtents(kStockMin, kStockMax);
        out.SetStock(RigidTransform(), std::make_shared<CRectStock>(BoundingBox(kStockMin, kStockMax)));
        out.Start();
    }
    bool first = true;
    for (const Operation& op : operations) {
        out.ToolChange(std::make_shared<CTool>(*op.tool));
        if (first) out.Retract();
        first = false;
        out.SetFeedRate(op.feedRate);
        out.SetPlungeRate(op.plungeRate);
        out.CommentText(op.title);
        for (const auto& move : op.moves) move->Emit(&out);
    }
    out.SetSpindleSpeed(0);
}

// What the moves mean, told by the move sink's contract alone: the end of
// every motion, whether it is a rapid, a straight cut or an arc, and the rate
// of a cut. Starts where rs274 starts, at the origin.
class ExpectedMoves : public COutput {
public:
    struct Move {
        Kind kind;
        Point end;
        Point centre;  // arcs
        bool ccw = false;
        double rate = 0;  // cuts, mm/min
    };
    std::vector<Move> moves;

    void Retract() override { Go(Kind::Traverse, Point(at_.x, at_.y, safeZ_)); }
    void Plunge(double z) override { Go(Kind::Feed, Point(at_.x, at_.y, z), plunge_); }
    void Rapid(const Point& p) override { Go(Kind::Traverse, p); }
    void RapidXY(const Point& p) override { Go(Kind::Traverse, Point(p.x, p.y, at_.z)); }
    void RapidZ(double z) override { Go(Kind::Traverse, Point(at_.x, at_.y, z)); }
    void Feed(const Point& p) override { Go(Kind::Feed, p, feed_); }
    void ArcXY(const Point& centre, const Point& /*start*/, const Point& end, bool ccw) override
    {
        Go(Kind::Arc, Point(end.x, end.y, at_.z), feed_);
        moves.back().centre = centre;
        moves.back().ccw = ccw;
    }
    void RotaryMove(double /*angle*/) override { ADD_FAILURE() << "no rotary moves here"; }
    void SetSpindleSpeed(int /*rpm*/) override {}
    bool SupportsRotaryAxis() override { return false; }
    void SetPlungeRate(double rate) override { plunge_ = rate; }
    void SetRapidRate(double /*rate*/) override {}
    void SetFeedRate(double rate) override { feed_ = rate; }
    void SetSafeZ(double z) override { safeZ_ = z; }
    double GetSafeZ() override { return safeZ_; }
    bool WantsProgramHeader() override { return false; }

private:
    void Go(Kind kind, const Point& end, double rate = 0)
    {
        moves.push_back({kind, end, Point(), false, rate});
        at_ = end;
    }
    Point at_;
    double safeZ_ = 0, feed_ = 0, plunge_ = 0;
};

// ---- The programs, written once per configuration ---------------------------------

struct Written {
    bool inches = false;
    std::string text;  // the memory copy
    std::string file;  // the file's bytes
    Rs274Run run;
};

const Written& Program(const std::string& configuration)
{
    static std::map<std::string, Written> written;
    if (auto it = written.find(configuration); it != written.end()) return it->second;

    Written w;
    ScratchDir dir;
    const std::string path = dir.File("program.nc");
    CPostOutput writer(Dimension::MM(0.01));
    EXPECT_TRUE(writer.LoadPost(ToWide(rivelto::test::PostsFolder() + "/" + configuration)))
        << ToNarrow(writer.GetError());
    EXPECT_TRUE(writer.OpenFile(ToWide(path)));
    // As the G-code command sets it up.
    writer.SetUnits(1);
    writer.SetHome(Point(0, 0, kSafeZ));
    WriteSetUp(writer, GoldenSetUp());
    EXPECT_TRUE(writer.Close()) << ToNarrow(writer.GetOutputError());
    w.inches = writer.GetUnits() == 0;
    w.text = writer.GetText();
    w.file = ScratchDir::Read(path);
    w.run = RunRs274File(path);
    return written.emplace(configuration, std::move(w)).first->second;
}

std::string GoldenPath(const std::string& configuration)
{
    return std::string(RIVELTO_TEST_DATA) + "/golden/" + configuration.substr(0, configuration.rfind('.')) + ".nc";
}

TEST(PostOutputGolden, EveryShippedConfigurationWritesItsGoldenProgram)
{
    const bool update = std::getenv("RIVELTO_UPDATE_GOLDEN") != nullptr;
    for (const std::string configuration : kConfigurations) {
        SCOPED_TRACE(configuration);
        const Written& w = Program(configuration);
        const std::string golden = GoldenPath(configuration);
        if (update) {
            std::ofstream(golden, std::ios::binary) << w.file;
            ADD_FAILURE() << "rewrote " << golden << ": review it, then run again without RIVELTO_UPDATE_GOLDEN";
            continue;
        }
        EXPECT_EQ(w.file, ScratchDir::Read(golden)) << "the program differs from " << golden;
        // The memory copy is the file with bare line feeds.
        std::string lf = w.file;
        std::erase(lf, '\r');
        EXPECT_EQ(w.text, lf);
        EXPECT_EQ(w.text.find('\r'), std::string::npos);
    }
}

// ---- Read back by rs274 --------------------------------------------------------------

// Tolerances in millimetres: half the last printed digit (three decimals of
// a millimetre, four of an inch); rs274 prints four decimals in the same
// units, and the list's float coordinates add a few micrometres at most.
double LengthTolerance(bool inches)
{
    return inches ? 0.00005 * 25.4 + 1e-5 : 0.0005 + 1e-5;
}

// Half the last printed digit of a rate: whole mm/min, tenths of an inch/min.
double RateTolerance(bool inches)
{
    return inches ? 0.05 * 25.4 : 0.5;
}

TEST(PostOutputGolden, Rs274RunsEveryProgramAlongTheMoveList)
{
    ExpectedMoves expected;
    WriteSetUp(expected, GoldenSetUp());
    std::vector<double> rates;
    for (const Operation& op : GoldenSetUp()) rates.insert(rates.end(), {op.feedRate, op.plungeRate});

    for (const std::string configuration : kConfigurations) {
        SCOPED_TRACE(configuration);
        const Written& w = Program(configuration);
        SCOPED_TRACE(w.text);
        const double tol = LengthTolerance(w.inches);
        ASSERT_TRUE(RunsCleanly(w.run));
        EXPECT_TRUE(TraversesInXYAtSafeHeight(w.run, kSafeZ, tol));
        EXPECT_TRUE(FeedsCarryRates(w.run, rates, RateTolerance(w.inches)));
        EXPECT_TRUE(NothingBelow(w.run, kDeepest, tol));

        const auto units = w.run.Calls(Kind::Units);
        ASSERT_FALSE(units.empty());
        EXPECT_EQ(units.back().flag, w.inches);

        const auto moves = w.run.Moves();
        ASSERT_EQ(moves.size(), expected.moves.size());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            SCOPED_TRACE("move " + std::to_string(i) + ": " + moves[i].name + "(" + moves[i].args + ")");
            const auto& want = expected.moves[i];
            ASSERT_EQ(moves[i].kind, want.kind);
            EXPECT_NEAR(moves[i].end.x, want.end.x, tol);
            EXPECT_NEAR(moves[i].end.y, want.end.y, tol);
            EXPECT_NEAR(moves[i].end.z, want.end.z, tol);
            if (want.kind == Kind::Traverse) continue;
            EXPECT_NEAR(moves[i].feedRate, want.rate, RateTolerance(w.inches));
            if (want.kind == Kind::Arc) {
                EXPECT_NEAR(moves[i].centre.x, want.centre.x, tol);
                EXPECT_NEAR(moves[i].centre.y, want.centre.y, tol);
                EXPECT_EQ(moves[i].turns, want.ccw ? 1 : -1);
            }
        }

        // One tool change per operation where the configuration changes
        // tools (the second only for the new speed), the speeds in order,
        // and the comment's parentheses kept out of the comment.
        const auto speeds = w.run.Calls(Kind::SpindleSpeed);
        std::vector<double> rpm;
        for (const auto& call : speeds) rpm.push_back(call.value);
        EXPECT_EQ(rpm, (std::vector<double>{12000, 16000, 10000, 0}));
        const auto changes = w.run.Calls(Kind::ChangeTool);
        if (!changes.empty()) {
            std::vector<double> pockets;
            for (const auto& call : changes) pockets.push_back(call.value);
            EXPECT_EQ(pockets, (std::vector<double>{1, 1, 2}));
        }
        const auto comments = w.run.Comments();
        if (!comments.empty()) {
            EXPECT_EQ(std::count(comments.begin(), comments.end(), "Rough <6 mm>"), 1);
        }
        EXPECT_EQ(w.run.Calls(Kind::ProgramEnd).size(), 1u);
    }
}

// ---- The machining-time estimate against rs274's feeds ----------------------------

// The length of a move as rs274 made it, in millimetres.
double PathLength(const Rs274Call& call)
{
    if (call.kind != Kind::Arc) return call.start.Distance(call.end);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double r = std::hypot(call.start.x - call.centre.x, call.start.y - call.centre.y);
    const double a0 = std::atan2(call.start.y - call.centre.y, call.start.x - call.centre.x);
    double a1 = std::atan2(call.end.y - call.centre.y, call.end.x - call.centre.x);
    if (call.turns > 0) {
        while (a1 <= a0) a1 += kTwoPi;
    } else {
        while (a1 >= a0) a1 -= kTwoPi;
    }
    const double sweep = std::fabs(a1 - a0) + kTwoPi * (std::abs(call.turns) - 1);
    return std::hypot(r * sweep, call.end.z - call.start.z);
}

TEST(PostOutputGolden, TimeEstimateMatchesTheFeedsRs274Found)
{
    // The inspection command's estimate: a fresh sink per operation, primed
    // with the safe height and a retract.
    const auto operations = GoldenSetUp();
    double estimate = 0;
    for (const Operation& op : operations) {
        CCalcTimeOutput sink;
        sink.SetUnits(1);
        sink.SetFlags(1);
        sink.SetSafeZ(kSafeZ);
        sink.Retract();
        sink.SetFeedRate(op.feedRate);
        sink.SetPlungeRate(op.plungeRate);
        sink.CommentText(op.title);
        for (const auto& move : op.moves) move->Emit(&sink);
        estimate += sink.GetTime();
    }
    ASSERT_GT(estimate, 0);

    for (const std::string configuration : kConfigurations) {
        SCOPED_TRACE(configuration);
        const Written& w = Program(configuration);
        ASSERT_TRUE(RunsCleanly(w.run));
        const double tol = LengthTolerance(w.inches);
        // Cuts at the rate rs274 ran them; retracts (straight up to the safe
        // height) at the operation's feed rate, as the estimate counts them,
        // except the program's first, which the estimate's priming retract
        // stands for. A spindle speed above 0 starts the next operation.
        double minutes = 0;
        int operation = -1;
        bool firstMove = true;
        for (const Rs274Call& call : w.run.calls) {
            if (call.kind == Kind::SpindleSpeed && call.value > 0) ++operation;
            if (call.kind == Kind::Feed || call.kind == Kind::Arc) {
                ASSERT_GT(call.feedRate, 0);
                minutes += PathLength(call) / call.feedRate;
            }
            if (call.kind == Kind::Traverse) {
                const bool retract = std::fabs(call.end.x - call.start.x) <= tol &&
                                     std::fabs(call.end.y - call.start.y) <= tol && call.end.z > call.start.z &&
                                     std::fabs(call.end.z - kSafeZ) <= tol;
                if (retract && !firstMove) {
                    ASSERT_GE(operation, 0);
                    minutes += PathLength(call) / operations[static_cast<std::size_t>(operation)].feedRate;
                }
            }
            if (call.kind == Kind::Traverse || call.kind == Kind::Feed || call.kind == Kind::Arc) firstMove = false;
        }
        EXPECT_NEAR(estimate, minutes, 0.01 * minutes) << "within 1 %: the estimate's arcs are chords";
    }
}

}  // namespace
}  // namespace rivelto::test::post_output_golden_test
