// Arcs through the G-code writer and the shipped configurations, read back
// by LinuxCNC's rs274: chords from 0.0001 mm to a full circle on radii from
// 0.01 to 1,000 mm, both ways, at starts that round unevenly, in millimetre
// and inch programs. Whatever the writer makes of an arc (a G2/G3, or chords
// where the printed numbers would give a controller another arc), the moves
// rs274 reads must be the arc meant: starting and ending where it does,
// never straying from it, covering all of it, turning its way through its
// angle. A short arc whose printed ends coincide must not become a circle,
// and a full circle must not become nothing.
#include "output/post_output.h"

#include "camlib/tool.h"

#include "rv/dimension.h"
#include "rv/point.h"
#include "rv/str.h"

#include "support/build_folders.h"
#include "support/rs274_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace rivelto::test::post_arcs_test {
namespace {

using Kind = Rs274Call::Kind;
constexpr double kPi = std::numbers::pi;

// The writer's chord tolerance, mm.
constexpr double kArcTolerance = 0.01;

struct Configuration {
    const char* file;
    // How far (mm) rs274's moves may stray from the arc meant: the chord
    // tolerance, two steps of the last printed digit (the rounding of the
    // start, the end and the centre: 0.001 mm, 0.0001 inch), rs274's own
    // printing (four decimals of the program's unit, on each coordinate) and
    // a micrometre for the rest.
    double tolerance;
};

constexpr double kMillimetreSlack = kArcTolerance + 2 * 0.001 + 0.00005 * std::numbers::sqrt2 + 0.001;
constexpr double kInchSlack = kArcTolerance + 2 * 0.00254 + 0.00127 * std::numbers::sqrt2 + 0.001;

// Modal coordinates (X and Y forced on every arc) and coordinates on every
// move, in each unit; GRBL's configurations write arcs with LinuxCNC's
// formats and templates, the generic ones with Mach3's.
const Configuration kConfigurations[] = {
    {"linuxcnc_mm.con", kMillimetreSlack},
    {"linuxcnc_inch.con", kInchSlack},
    {"mach3_mm.con", kMillimetreSlack},
    {"mach3_inch.con", kInchSlack},
};

const double kRadii[] = {0.01, 0.1, 1, 10, 100, 1000};
// Chords, mm: those longer than the diameter are left out for a radius.
const double kChords[] = {0.0001, 0.0004, 0.001, 0.003, 0.01, 0.03, 0.1, 1, 10, 100, 1000};
// Sweeps beyond the chords, degrees: a quarter, a half, three quarters,
// all but a degree, and a full circle.
const double kSweeps[] = {90, 180, 270, 359, 360};

// One arc meant: centre, radius, start angle and the signed sweep
// (positive counter-clockwise), all at the depth kDepth.
struct Arc {
    Point centre;
    double radius;
    double start;  // radians
    double sweep;  // radians, +-2 pi for a full circle
    std::string name;

    Point At(double t) const
    {
        const double a = start + t * sweep;
        return Point(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), kDepth);
    }
    static constexpr double kDepth = -1.27;
};

std::vector<Arc> Arcs()
{
    std::vector<Arc> arcs;
    int k = 0;
    for (const double r : kRadii) {
        std::vector<double> sweeps;
        for (const double chord : kChords)
            if (chord < 2 * r) sweeps.push_back(2 * std::asin(chord / (2 * r)));
        for (const double degrees : kSweeps) sweeps.push_back(degrees * kPi / 180);
        for (const double sweep : sweeps) {
            for (const bool ccw : {true, false}) {
                // Starts at odd places and angles, so that every arc rounds
                // its own way; centres within a few hundred millimetres.
                ++k;
                const double start = 0.3 + 0.77 * k;
                const Point first(40 + 3.1415 * (k % 17) + 0.0123 * k, 30 + 2.7183 * (k % 13) - 0.0071 * k, 0);
                Arc arc{Point(first.x - r * std::cos(start), first.y - r * std::sin(start), Arc::kDepth), r, start,
                        ccw ? sweep : -sweep, ""};
                arc.name = "r " + std::to_string(r) + " sweep " + std::to_string(sweep * 180 / kPi) + (ccw ? " ccw" : " cw");
                arcs.push_back(arc);
            }
        }
    }
    return arcs;
}

// Every arc in turn: a rapid to its start, a plunge, the arc, a retract.
std::string Program(const std::string& configuration, const std::vector<Arc>& arcs)
{
    CPostOutput writer(Dimension::MM(kArcTolerance));
    EXPECT_TRUE(writer.LoadPost(ToWide(PostsFolder() + "/" + configuration))) << ToNarrow(writer.GetError());
    writer.OpenMemory();
    writer.SetUnits(1);
    writer.SetSafeZ(5.08);
    writer.SetFeedRate(508);
    writer.SetPlungeRate(254);
    writer.Start();
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetToolNumber(1);
    tool->SetDiameter(3);
    tool->SetFluteLength(10);
    tool->SetOverallLength(40);
    tool->SetRPM(16000);
    writer.ToolChange(tool);
    writer.Retract();
    for (const Arc& arc : arcs) {
        const Point start = arc.At(0);
        // A full circle ends where it starts, exactly.
        const Point end = std::fabs(arc.sweep) == 2 * kPi ? start : arc.At(1);
        writer.Rapid(Point(start.x, start.y, 5.08));
        writer.Plunge(Arc::kDepth);
        writer.ArcXY(arc.centre, start, end, arc.sweep > 0);
        writer.Retract();
    }
    writer.SetSpindleSpeed(0);
    EXPECT_TRUE(writer.Close()) << ToNarrow(writer.GetOutputError());
    return writer.GetText();
}

// Points along one of rs274's moves, ends included.
std::vector<Point> Samples(const Rs274Call& move)
{
    std::vector<Point> points;
    if (move.kind != Kind::Arc) {
        for (int i = 0; i <= 8; ++i) points.push_back(move.start + (move.end - move.start) * (i / 8.0));
        return points;
    }
    const double a0 = std::atan2(move.start.y - move.centre.y, move.start.x - move.centre.x);
    const double a1 = std::atan2(move.end.y - move.centre.y, move.end.x - move.centre.x);
    double sweep = a1 - a0;
    if (move.turns > 0) {
        while (sweep <= 0) sweep += 2 * kPi;
    } else {
        while (sweep >= 0) sweep -= 2 * kPi;
    }
    sweep += (move.turns > 0 ? 2 * kPi : -2 * kPi) * (std::abs(move.turns) - 1);
    const double r0 = std::hypot(move.start.x - move.centre.x, move.start.y - move.centre.y);
    const double r1 = std::hypot(move.end.x - move.centre.x, move.end.y - move.centre.y);
    // Steps whose chords stay within 0.1 micrometre of the arc, so that
    // the samples stand for it.
    const double largest = std::max(r0, r1);
    const double step = largest > 0 ? 2 * std::sqrt(2e-4 / largest) : kPi;
    const int steps = 16 + static_cast<int>(std::min(std::fabs(sweep) / step, 1e5));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double a = a0 + t * sweep, r = r0 + t * (r1 - r0);
        points.emplace_back(move.centre.x + r * std::cos(a), move.centre.y + r * std::sin(a),
                            move.start.z + t * (move.end.z - move.start.z));
    }
    return points;
}

// The distance in XY from p to the arc meant.
double DistanceToArc(const Arc& arc, const Point& p)
{
    double along = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x) - arc.start;
    if (arc.sweep < 0) along = -along;
    along = std::fmod(along, 2 * kPi);
    if (along < 0) along += 2 * kPi;
    if (along <= std::fabs(arc.sweep)) return std::fabs(std::hypot(p.x - arc.centre.x, p.y - arc.centre.y) - arc.radius);
    return std::min(std::hypot(p.x - arc.At(0).x, p.y - arc.At(0).y), std::hypot(p.x - arc.At(1).x, p.y - arc.At(1).y));
}

// The distance in XY from p to the path through points.
double DistanceToPath(const std::vector<Point>& path, const Point& p)
{
    double best = std::hypot(p.x - path.front().x, p.y - path.front().y);
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Point& a = path[i - 1];
        const Point& b = path[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

TEST(PostArcs, Rs274ReadsEveryArcAsTheArcMeant)
{
    const std::vector<Arc> arcs = Arcs();
    for (const Configuration& configuration : kConfigurations) {
        SCOPED_TRACE(configuration.file);
        const double tol = configuration.tolerance;
        const std::string program = Program(configuration.file, arcs);
        const Rs274Run run = RunRs274(program);
        ASSERT_TRUE(RunsCleanly(run)) << run.Describe();

        // The moves of each arc: those between its plunge (the feed after
        // the rapid to its start) and its retract (the next rapid).
        const std::vector<Rs274Call> moves = run.Moves();
        std::size_t at = 0;
        int arcsWritten = 0;
        for (const Arc& arc : arcs) {
            SCOPED_TRACE(arc.name);
            while (at < moves.size() && !(moves[at].kind == Kind::Feed && moves[at].end.z < 0)) ++at;
            ASSERT_LT(at, moves.size()) << "no plunge";
            ++at;
            std::vector<Point> path;
            int count = 0;
            for (; at < moves.size() && moves[at].kind != Kind::Traverse; ++at, ++count) {
                const std::vector<Point> points = Samples(moves[at]);
                path.insert(path.end(), points.begin(), points.end());
                if (moves[at].kind == Kind::Arc) ++arcsWritten;
            }
            if (path.empty()) {
                // Nothing written: only right for an arc shorter than the
                // printed digits can tell (its ends print alike).
                ASSERT_LT(arc.radius * std::fabs(arc.sweep), tol) << "an arc left out";
                continue;
            }
            const Point start = arc.At(0), end = arc.At(1);
            EXPECT_LE(std::hypot(path.front().x - start.x, path.front().y - start.y), tol) << "starts at the start";
            EXPECT_LE(std::hypot(path.back().x - end.x, path.back().y - end.y), tol) << "ends at the end";
            double strays = 0;
            for (const Point& p : path) {
                strays = std::max(strays, DistanceToArc(arc, p));
                EXPECT_NEAR(p.z, Arc::kDepth, 0.002) << "at the arc's depth";
            }
            EXPECT_LE(strays, tol) << "strays from the arc";
            double misses = 0;
            for (int i = 0; i <= 64; ++i) misses = std::max(misses, DistanceToPath(path, arc.At(i / 64.0)));
            EXPECT_LE(misses, tol) << "leaves part of the arc uncut";
            // Its way round through its angle, where the radius tells an
            // angle at all.
            if (arc.radius > 2 * tol) {
                double turned = 0;
                for (std::size_t i = 1; i < path.size(); ++i) {
                    double step = std::atan2(path[i].y - arc.centre.y, path[i].x - arc.centre.x) -
                                  std::atan2(path[i - 1].y - arc.centre.y, path[i - 1].x - arc.centre.x);
                    if (step > kPi) step -= 2 * kPi;
                    if (step < -kPi) step += 2 * kPi;
                    turned += step;
                }
                EXPECT_NEAR(turned, arc.sweep, 2 * tol / (arc.radius - tol) + 1e-6) << "turns its way";
            }
        }
        // Most arcs stay arcs: chords only where the digits fail them.
        EXPECT_GT(arcsWritten, static_cast<int>(arcs.size()) / 2);
    }
}

}  // namespace
}  // namespace rivelto::test::post_arcs_test
