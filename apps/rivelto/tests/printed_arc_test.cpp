// The measure of how far a printed arc strays from the arc meant, and the
// bound that settles it without sampling: arcs whose printed centre, radius
// or angle differ from the meant ones by just under and just over what is
// allowed, worked out by hand; and a sweep of arcs printed as the G-code
// writer prints them, from 0.01 to 1,000 mm and from a few micrometres of
// chord to full circles, where the bound must never fall below the distance
// found by dense sampling. And the printed numbers the arc is read from.
#include "output/printed_arc.h"
#include "output/post_var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace rivelto::test::printed_arc_test {
namespace {

constexpr double kPi = std::numbers::pi;

// The writer's allowance for arcs printed with three decimals (mm) under a
// chord tolerance of 0.01 mm: the tolerance and two steps of the last digit.
constexpr double kAllowed = 0.01 + 2 * 0.001;

PlaneArc MakeArc(double cx, double cy, double r0, double r1, double start, double sweep)
{
    PlaneArc arc;
    arc.cx = cx;
    arc.cy = cy;
    arc.sx = cx + r0 * std::cos(start);
    arc.sy = cy + r0 * std::sin(start);
    arc.ex = cx + r1 * std::cos(start + sweep);
    arc.ey = cy + r1 * std::sin(start + sweep);
    arc.ccw = sweep > 0;
    // A full circle ends where it starts, exactly.
    if (std::fabs(sweep) == 2 * kPi) arc.ex = arc.sx, arc.ey = arc.sy;
    return arc;
}

// The distance at equal fractions of the way, at many more fractions than
// ArcDeviation takes.
double DenseDeviation(const PlaneArc& a, const PlaneArc& b)
{
    constexpr int kSteps = 512;
    double largest = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const auto p = a.At(t);
        const auto q = b.At(t);
        largest = std::max(largest, std::hypot(p[0] - q[0], p[1] - q[1]));
    }
    return largest;
}

struct Case {
    const char* name;
    PlaneArc printed, meant;
    // The distance worked out by hand, mm.
    double expected;
    // How far above it the bound may lie, mm: only its allowance for the
    // rounding of sums (10^-12 of the largest coordinate, here 30 mm) where
    // the centres or the radii alone differ, more where the angles do (the
    // bound takes an angle's chord as its arc, and the ends' bend).
    double boundSlack;
};

// The meant arc: about (10, 20), radius 5, from 30 degrees, a quarter turn
// counter-clockwise; and a full circle of radius 2.
const PlaneArc kQuarter = MakeArc(10, 20, 5, 5, kPi / 6, kPi / 2);
const PlaneArc kCircle = MakeArc(-3, 7, 2, 2, 1.0, 2 * kPi);
constexpr double kUnder = kAllowed - 1e-4;
constexpr double kOver = kAllowed + 1e-4;

PlaneArc Shifted(PlaneArc arc, double dx, double dy)
{
    arc.cx += dx, arc.sx += dx, arc.ex += dx;
    arc.cy += dy, arc.sy += dy, arc.ey += dy;
    return arc;
}

const Case kCases[] = {
    // Every point moved by the same vector: the distance is its length.
    {"centre off just under", Shifted(kQuarter, kUnder * 0.6, kUnder * 0.8), kQuarter, kUnder, 1e-10},
    {"centre off just over", Shifted(kQuarter, -kOver * 0.8, kOver * 0.6), kQuarter, kOver, 1e-10},
    {"circle's centre off just under", Shifted(kCircle, 0, -kUnder), kCircle, kUnder, 1e-10},
    {"circle's centre off just over", Shifted(kCircle, kOver, 0), kCircle, kOver, 1e-10},
    // Both ends further out by d: the distance is d.
    {"radius larger just under", MakeArc(10, 20, 5 + kUnder, 5 + kUnder, kPi / 6, kPi / 2), kQuarter, kUnder, 1e-10},
    {"radius smaller just over", MakeArc(10, 20, 5 - kOver, 5 - kOver, kPi / 6, kPi / 2), kQuarter, kOver, 1e-10},
    // The end alone further out by d: the radius grows evenly to it.
    {"end out just under", MakeArc(10, 20, 5, 5 + kUnder, kPi / 6, kPi / 2), kQuarter, kUnder, 1e-10},
    {"end in just over", MakeArc(10, 20, 5, 5 - kOver, kPi / 6, kPi / 2), kQuarter, kOver, 1e-10},
    // Turned by phi about the centre: the chord 2 r sin(phi / 2).
    {"turned just under", MakeArc(10, 20, 5, 5, kPi / 6 + 2 * std::asin(kUnder / 10), kPi / 2), kQuarter, kUnder,
     1e-7},
    {"turned just over", MakeArc(10, 20, 5, 5, kPi / 6 - 2 * std::asin(kOver / 10), kPi / 2), kQuarter, kOver, 1e-7},
    // Printed ends at one point for a short arc: a controller cuts a whole
    // circle, a diameter away from the arc's middle.
    {"short arc printed as a circle", MakeArc(10, 20, 5, 5, kPi / 6, 2 * kPi), MakeArc(10, 20, 5, 5, kPi / 6, 0.0001),
     10 * std::cos(0.000025), 100},
    // Printed round the other way: its middle is opposite the arc's.
    {"arc printed the other way round", MakeArc(10, 20, 5, 5, kPi / 6, -3 * kPi / 2), kQuarter, 10, 100},
};

TEST(PrintedArc, DistanceAndBoundOfArcsWorkedOutByHand)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const double deviation = ArcDeviation(c.printed, c.meant);
        const double bound = ArcDeviationBound(c.printed, c.meant);
        EXPECT_NEAR(deviation, c.expected, 1e-9);
        EXPECT_GE(bound, deviation);
        EXPECT_LE(bound, c.expected + c.boundSlack);
        EXPECT_EQ(ArcsWithin(c.printed, c.meant, kAllowed), c.expected <= kAllowed);
        EXPECT_EQ(ArcsWithin(c.meant, c.printed, kAllowed), c.expected <= kAllowed) << "either way round";
    }
}

TEST(PrintedArc, NumbersThatAreNoNumbersAreFarOff)
{
    PlaneArc printed = kQuarter;
    printed.ex = std::nan("");
    EXPECT_TRUE(std::isnan(ArcDeviationBound(printed, kQuarter)));
    EXPECT_FALSE(ArcsWithin(printed, kQuarter, kAllowed));
    printed = kQuarter;
    printed.cy = INFINITY;
    EXPECT_FALSE(ArcsWithin(kQuarter, printed, kAllowed));
}

// Arcs printed as the writer prints them: the start and the end rounded to
// the step, the centre the rounded start plus the rounded centre offset; a
// start that the controller reached by an earlier move rounded the same
// way. Also printed numbers off by up to four steps, to reach the
// allowance's edge, and radii where the rounding turns a short arc into a
// circle or the other way round.
TEST(PrintedArc, BoundNeverBelowTheDistanceOnArcsAsPrinted)
{
    struct Printing {
        const char* name;
        double step;     // of the last printed digit
        double allowed;  // chord tolerance plus two steps
        double jitter;   // extra error on each printed number, in steps
        // Of the arcs within the allowance, the share the bound settles.
        double settled;
    };
    const Printing printings[] = {
        {"mm, rounded", 0.001, 0.01 + 0.002, 0, 0.99},
        {"mm, rounded, tight tolerance", 0.001, 0.001 + 0.002, 0, 0.99},
        {"inch, rounded", 0.0001, 0.01 / 25.4 + 0.0002, 0, 0.99},
        {"mm, up to four steps off", 0.001, 0.01 + 0.002, 4, 0.8},
    };
    const double radii[] = {0.01, 0.1, 1, 10, 100, 1000};
    std::mt19937_64 random(107);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Printing& printing : printings) {
        SCOPED_TRACE(printing.name);
        const auto print = [&](double v) {
            return std::nearbyint(v / printing.step) * printing.step +
                   printing.jitter * (unit(random) - 0.5) * 2 * printing.step;
        };
        int within = 0, settled = 0;
        for (const double r : radii) {
            for (int k = 0; k < 250; ++k) {
                // Sweeps from a chord of a few steps to a full turn, most of
                // them small, as fitted arcs are.
                const double chord = std::min(2 * r, printing.step * std::pow(10.0, 6 * unit(random)));
                double sweep = 2 * std::asin(std::min(1.0, chord / (2 * r)));
                if (k % 10 == 0) sweep = 2 * kPi * unit(random);
                if (k % 40 == 0) sweep = 2 * kPi;
                if (k % 2 == 1) sweep = -sweep;
                const double cx = 400 * (unit(random) - 0.5), cy = 400 * (unit(random) - 0.5);
                const PlaneArc meant = MakeArc(cx, cy, r, r, 2 * kPi * unit(random), sweep);
                PlaneArc printed = meant;
                printed.sx = print(meant.sx);
                printed.sy = print(meant.sy);
                printed.ex = print(meant.ex);
                printed.ey = print(meant.ey);
                printed.cx = printed.sx + print(meant.cx - meant.sx);
                printed.cy = printed.sy + print(meant.cy - meant.sy);
                SCOPED_TRACE("r " + std::to_string(r) + " sweep " + std::to_string(sweep));
                const double bound = ArcDeviationBound(printed, meant);
                ASSERT_GE(bound, DenseDeviation(printed, meant));
                ASSERT_GE(bound, ArcDeviation(printed, meant));
                if (ArcDeviation(printed, meant) <= printing.allowed) {
                    ++within;
                    settled += bound <= printing.allowed;
                }
            }
        }
        EXPECT_GT(within, 0);
        EXPECT_GE(settled, printing.settled * within) << settled << " of " << within;
    }
}

// The number a controller reads from a printed text: after the letter,
// blanks of the width and a "+" of the flag.
double ReadBack(PostVar& var, double x)
{
    const std::string text = var.ForceAndTake(x);
    std::size_t at = var.GetLetter().size();
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && text[at] == '+') ++at;
    double number = std::nan("");
    std::from_chars(text.data() + at, text.data() + text.size(), number);
    return number;
}

// WrittenNumber gives the very double that reading the printed text gives
// (its sign of zero too), also for values a hair either side of half a last
// digit, where the rounding turns on the double's last bits, and where the
// number is too large for arithmetic rounding.
TEST(PrintedArc, WrittenNumberIsTheNumberThePrintedTextReads)
{
    const char* formats[] = {"[X|#| X|1.3]", "[I|@| I|1.4]", "[X|#|X|+04.4|25.4]", "[F|#| F|1.0]",
                             "[Y|@|Y|1.9|0.0393700787]", "[Z|#|Z|1]", "[A|@|A|+1.2|-3]"};
    std::vector<double> values = {0.0, -0.0, 0.0004, -0.0004, 0.0005, -0.0005, 0.0015, 2.5, -3.5, 1e15, -4.5e15,
                                  9.007199254740993e15, 1e22, 123.4565, 0.1 + 0.2};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int k = 0; k < 3000; ++k) {
        const double size = std::pow(10.0, 6 * unit(random));
        const double half = (std::nearbyint(size * 1e4 * unit(random)) + 0.5) * std::pow(10.0, -(k % 10));
        values.push_back(size * unit(random));
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
    }
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        PostVar var(format);
        for (const double x : values) {
            const double written = var.WrittenNumber(x);
            const double read = ReadBack(var, x);
            ASSERT_EQ(written, read) << "x " << x;
            ASSERT_EQ(std::signbit(written), std::signbit(read)) << "x " << x;
        }
        EXPECT_TRUE(std::isnan(var.WrittenNumber(std::nan(""))));
        EXPECT_TRUE(std::isnan(var.WrittenNumber(INFINITY)));
    }
}

}  // namespace
}  // namespace rivelto::test::printed_arc_test
