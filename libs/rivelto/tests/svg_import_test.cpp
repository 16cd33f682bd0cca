// LoadSvgPaths on small drawings made by the tests: units, the two lists,
// duplicates, and the files it refuses.
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "rivelto/svg_drawing.h"
#include "rivelto/svg_import.h"
#include "rv/polyline.h"
#include "support/outline_distance.h"
#include "support/reader_files.h"

namespace svg_import_test {

namespace {

using rivelto_test::MaxDistanceToSegments;
using rivelto_test::ScratchFolder;

std::string Svg(const std::string& body, const std::string& attributes = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + attributes + ">" + body + "</svg>";
}

// What one load left behind: its return value, the log text it produced and the two lists it
// filled. The flag starts as false, so an unfilled result cannot pass for a successful load.
struct Loaded {
    bool ok = false;
    std::string printed;
    std::vector<CPolyline> closed, open;
};

// Starts from empty lists, so the counts the tests check come from this file alone. The log
// capture has to exist before LoadSvgPaths runs and is read before it goes out of scope; otherwise
// a message would be missed.
Loaded Load(const std::string& path, std::size_t pointLimit = kSvgPointLimit)
{
    Loaded out;
    const rv::test::CapturedLog log;
    out.ok = LoadSvgPaths(path, out.closed, out.open, pointLimit);
    out.printed = log.Text();
    return out;
}

// The scratch folder is a local that outlives the call to Load, so the file is still there while
// it is read. The returned value holds copies and does not depend on the folder.
Loaded LoadText(const std::string& text, std::size_t pointLimit = kSvgPointLimit)
{
    ScratchFolder folder;
    return Load(folder.Write("drawing.svg", text), pointLimit);
}

// At 72 points to the inch, 72 by 36 user units become 1 by 0.5. The corners are small whole
// numbers, exact in single precision, which is why a tolerance as tight as 1e-9 holds here.
TEST(SvgImport, ARectangleOf72By36UnitsIsOneByHalfAnInch)
{
    const Loaded l = LoadText(Svg("<rect x=\"0\" y=\"0\" width=\"72\" height=\"36\"/>"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.printed, "");
    ASSERT_EQ(l.closed.size(), 1u);
    EXPECT_TRUE(l.open.empty());
    // Starts at the end of its first side, ends at its start twice.
    const std::vector<Point> expected = {{1, 0, 0}, {1, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0}, {0, 0, 0}};
    // Stops the test on a wrong count, since the loop below indexes the expected points by the
    // outline's own size.
    ASSERT_EQ(l.closed[0].Size(), static_cast<int>(expected.size()));
    for (int i = 0; i < l.closed[0].Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(l.closed[0][i].x, expected[static_cast<std::size_t>(i)].x, 1e-9);
        EXPECT_NEAR(l.closed[0][i].y, expected[static_cast<std::size_t>(i)].y, 1e-9);
        EXPECT_EQ(l.closed[0][i].z, 0.0);
    }
}

// Each size follows from the unit and the viewBox. For 4in across 40 units, one unit is a tenth of
// an inch, so 10 by 5 units give 1.0 by 0.5. For percentages, half of a viewBox of 144 by 72 is 72
// by 36 points, again 1.0 by 0.5. In the group, 2.54cm is one inch, doubled by the scale to 2.0.
TEST(SvgImport, UnitsAndViewBoxesGiveInches)
{
    struct Case {
        const char* name;
        std::string svg;
        double width, height;  // of the one outline's box, inches
    } const cases[] = {
        {"100 x 50 mm in a millimetre document",
         Svg("<rect x=\"10\" y=\"10\" width=\"100\" height=\"50\"/>",
             " width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\""),
         3.937, 1.969},
        {"millimetres on the shape", Svg("<rect width=\"100mm\" height=\"50mm\"/>"), 3.937, 1.969},
        {"a points document", Svg("<rect width=\"72\" height=\"144\"/>", " width=\"288pt\" height=\"288pt\" viewBox=\"0 0 288 288\""),
         1.0, 2.0},
        {"a document in inches at 10 units per inch",
         Svg("<rect width=\"10\" height=\"5\"/>", " width=\"4in\" height=\"2in\" viewBox=\"0 0 40 20\""), 1.0, 0.5},
        {"no size: the viewBox at one point per unit", Svg("<rect width=\"72\" height=\"72\"/>", " viewBox=\"0 0 300 100\""),
         1.0, 1.0},
        {"a percentage of the viewBox", Svg("<rect width=\"50%\" height=\"50%\"/>", " viewBox=\"0 0 144 72\""), 1.0, 0.5},
        {"centimetres scaled by a group", Svg("<g transform=\"scale(2)\"><rect width=\"2.54cm\" height=\"1cm\"/></g>"),
         2.0, 2 / 2.54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = LoadText(c.svg);
        ASSERT_TRUE(l.ok);
        ASSERT_EQ(l.closed.size(), 1u);
        // Only the size of the box is compared, so the rectangle placed at (10, 10) needs no
        // expected position.
        const BoundingBox box = l.closed[0].GetBoundingBox();
        // Three decimals, as a drawing's size is quoted in inches.
        EXPECT_NEAR(box.Size().x, c.width, 0.0005);
        // The tolerance cannot be tightened without more decimals in the table: 50 mm is 1.968504
        // inches, already 0.000496 away from the 1.969 written there.
        EXPECT_NEAR(box.Size().y, c.height, 0.0005);
    }
}

// The path feeds both lists, because the choice is made for each subpath and not for each element.
// Closed: the path's triangle and the polygon. Open: the line, the path's second subpath and the
// polyline, in document order, which the indices below rely on.
TEST(SvgImport, ClosedOutlinesAndOpenPathsGoToTheirLists)
{
    const Loaded l = LoadText(Svg("<line x1=\"72\" y1=\"0\" x2=\"144\" y2=\"72\"/>"
                                  "<path d=\"M0 0 L72 0 L72 72 Z M144 144 L216 144\"/>"
                                  "<polyline points=\"0,0 10,10 20,0\"/><polygon points=\"0,0 10,10 20,0\"/>"));
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.closed.size(), 2u);
    ASSERT_EQ(l.open.size(), 3u);
    // The line starts with its start point.
    ASSERT_EQ(l.open[0].Size(), 2);
    // The line runs from (72, 0) to (144, 72) in points, hence from (1, 0) to (2, 1) in inches.
    EXPECT_NEAR(l.open[0].First().x, 1.0, 1e-9);
    EXPECT_NEAR(l.open[0].Last().y, 1.0, 1e-9);
    // The path's second subpath is open, its first closed.
    EXPECT_NEAR(l.open[1].First().x, 2.0, 1e-9);
    EXPECT_EQ(l.closed[0].Size(), 4);  // (1, 0), (1, 1), (0, 0) and (0, 0) again
    // An open path has its start and then one point for each straight piece: 1 + 2 for the
    // polyline. The same points as a polygon go to the closed list.
    EXPECT_EQ(l.open[2].Size(), 3);
}

// An ellipse under any affine map is the map's image of the ellipse: the
// outline checked against that image, sampled from the ellipse's parametric
// form. (svgelements, the other reader, misplaces arcs under skews and under
// rotated unequal scales, so these have this oracle instead.)
TEST(SvgImport, EllipsesUnderSkewsAndUnequalScalesAreTheImagesOfTheEllipse)
{
    // Coefficients in the order of SVG's matrix(): x' = a x + c y + e and y' = b x + d y + f.
    struct Affine {
        double a, b, c, d, e, f;
    };
    // The angle of -15 degrees is already inside both values, so s15 is negative, and the table
    // can use the plain rotation matrix (cos, sin, -sin, cos). The scale is applied after the
    // rotation, so it multiplies whole rows: 1.25 goes to a and c, 0.75 to b and d.
    const double t10 = std::tan(10 * std::numbers::pi / 180), c15 = std::cos(-15 * std::numbers::pi / 180),
                 s15 = std::sin(-15 * std::numbers::pi / 180);
    struct Case {
        const char* name;
        std::string svg;
        double cx, cy, rx, ry;
        Affine m;  // the ellipse's user space to points
    } const cases[] = {
        {"a skewed circle", Svg("<g transform=\"skewX(10)\"><circle cx=\"12\" cy=\"18\" r=\"6.5\"/></g>"), 12, 18, 6.5,
         6.5, {1, 0, t10, 1, 0, 0}},
        {"an ellipse under an unequal scale of a rotation",
         Svg("<ellipse transform=\"scale(1.25,0.75) rotate(-15)\" cx=\"12\" cy=\"18\" rx=\"6.5\" ry=\"3.25\"/>"), 12, 18,
         6.5, 3.25, {1.25 * c15, 0.75 * s15, -1.25 * s15, 0.75 * c15, 0, 0}},
        {"a larger ellipse under a general matrix",
         Svg("<g transform=\"matrix(3 1 2 0.5 40 -10)\"><ellipse cx=\"30\" cy=\"20\" rx=\"25\" ry=\"9\"/></g>"), 30, 20,
         25, 9, {3, 1, 2, 0.5, 40, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = LoadText(c.svg);
        ASSERT_TRUE(l.ok);
        ASSERT_EQ(l.closed.size(), 1u);
        // A copy, because it is brought back from inches to points, the unit of the matrices and
        // of the tolerance below.
        CPolyline ours = l.closed[0];
        ours.Scale(72.0);
        // A closed outline begins at the end of its first piece and finishes at the path's start.
        // Repeating the first point adds the missing stretch between the two; without it, the
        // image's samples there would lie far from any segment.
        ours.Add(ours.First());
        CPolyline image;
        // The last sample is a full turn, so it lands on the first one again and the image is
        // closed as well.
        for (int i = 0; i <= 20000; ++i) {
            const double t = 2 * std::numbers::pi * i / 20000;
            const double x = c.cx + c.rx * std::cos(t), y = c.cy + c.ry * std::sin(t);
            image.Add(c.m.a * x + c.m.c * y + c.m.e, c.m.b * x + c.m.d * y + c.m.f, 0.0);
        }
        // In points: the flattening's 0.01 and the arc pieces' 4.3e-6 of the
        // radius (0.0004 at 90) and the image's sampling (below 0.001).
        EXPECT_LE(MaxDistanceToSegments(ours, image), 0.012);
        // The other direction is needed too: an outline covering only half of the ellipse would
        // pass the first check, since all its points lie on the image.
        EXPECT_LE(MaxDistanceToSegments(image, ours), 0.012);
    }
}

TEST(SvgImport, TheSameShapeTwiceIsOneOutline)
{
    struct Case {
        const char* name;
        std::string svg;
        std::size_t outlines;
    } const cases[] = {
        {"drawn twice", Svg("<rect width=\"72\" height=\"72\"/><rect width=\"72\" height=\"72\"/>"), 1},
        {"as a rect and as a path", Svg("<rect width=\"72\" height=\"72\"/><path d=\"M0 0H72V72H0Z\"/>"), 1},
        {"0.05 inch apart", Svg("<rect width=\"72\" height=\"72\"/><rect x=\"3.6\" width=\"72\" height=\"72\"/>"), 2},
        // A small triangle on two sides of a large square, first.
        {"a small shape on a large outline",
         Svg("<path d=\"M72 36V72H36Z\"/><rect width=\"72\" height=\"72\"/>"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = LoadText(c.svg);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.closed.size(), c.outlines);
    }
}

// The entries already in the lists are empty polylines. They must survive as they are, even the
// two identical ones in the open list: one closed and two open become two and three.
TEST(SvgImport, TheListsAreAppendedTo)
{
    ScratchFolder folder;
    // The line gives x2 alone; the coordinates it omits count as 0, so it runs from (0, 0) to (72,
    // 0).
    const std::string path = folder.Write("a.svg", Svg("<rect width=\"72\" height=\"72\"/><line x2=\"72\"/>"));
    std::vector<CPolyline> closed(1), open(2);
    const rv::test::CapturedLog log;
    ASSERT_TRUE(LoadSvgPaths(path, closed, open));
    log.Text();
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_EQ(open.size(), 3u);
    EXPECT_EQ(closed[0].Size(), 0);
}

// Having nothing to draw is a success: the result is true and the log stays silent. Empty text
// belongs here, whereas text that is not XML, such as "hello", is refused in a later test. Shapes
// below a root other than svg are not picked up, even inside a nested svg element.
TEST(SvgImport, ReadableFilesWithoutShapesGiveNothing)
{
    struct Case {
        const char* name;
        std::string text;
    } const cases[] = {
        {"an empty drawing", Svg("")},
        {"only text and definitions", Svg("<defs><rect width=\"9\" height=\"9\"/></defs><text>hi</text>")},
        {"another root element", "<html><svg><rect width=\"9\" height=\"9\"/></svg></html>"},
        {"a zero-size viewport", Svg("<rect width=\"9\" height=\"9\"/>", " width=\"0\" height=\"10\"")},
        {"a moveto alone", Svg("<path d=\"M10 10\"/><path d=\"M10 10Z\"/>")},
        {"empty text", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = LoadText(c.text);
        EXPECT_TRUE(l.ok);
        EXPECT_EQ(l.printed, "");
        EXPECT_TRUE(l.closed.empty());
        EXPECT_TRUE(l.open.empty());
    }
}

TEST(SvgImport, AFileThatCannotBeReadGivesFalseAndItsMessage)
{
    ScratchFolder folder;
    // A path to a folder fails in the same way, and with the same message, as a path to nothing.
    for (const std::string& path : {folder.File("missing.svg"), folder.Path()}) {
        SCOPED_TRACE(path);
        std::vector<CPolyline> closed(1), open;
        const rv::test::CapturedLog log;
        EXPECT_FALSE(LoadSvgPaths(path, closed, open));
        EXPECT_EQ(log.Text(), "Could not open SVG image.\n");
        // The entry put in beforehand is still the only one, so a failed load neither clears nor
        // extends the list.
        EXPECT_EQ(closed.size(), 1u);
        EXPECT_TRUE(open.empty());
    }
}

// The groups come on top of the root that Svg adds: a depth of 128 gives 129 nested containers,
// with the rectangle inside the innermost.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<g>";
    text += "<rect width=\"9\" height=\"9\"/>";
    for (int i = 0; i < depth; ++i) text += "</g>";
    return text;
}

// Relative commands chain the curves into one open subpath, each 1e5 wide and starting where the
// last ended. With handles this long the flattening tolerance is out of reach, so halving runs to
// its level limit. Twenty curves stay far inside the coordinate range, which leaves the point
// limit as the only one they can hit.
std::string ManyCurves(int count)
{
    std::string d = "M0 0";
    for (int i = 0; i < count; ++i) d += "c0 1e5 1e5 1e5 1e5 0";  // 4096 points each
    return Svg("<path d=\"" + d + "\"/>");
}

// Some cases hold only finite numbers and fail on the result: 1e300 times 1e300, or 1e308 times
// 10, exceeds the largest double, about 1.8e308. The x of 2e9 is finite throughout and fails on
// the range check instead. A height of -1e400 reads as infinite and is refused, unlike an ordinary
// negative size, which merely drops its shape. With 4096 points to a curve, the limit of 40000 is
// passed in the tenth, at 40960.
TEST(SvgImport, DamagedOrHostileDrawingsAreRefusedWithAMessage)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t pointLimit;
        std::string printed;
    } const cases[] = {
        {"nested too deep (the root and 128 groups)", Svg(Nested(kSvgMaxNesting)), kSvgPointLimit,
         "SVG image refused: elements are nested deeper than 128 levels.\n"},
        {"nested far too deep", Svg(Nested(200000)), kSvgPointLimit,
         "SVG image refused: elements are nested deeper than 128 levels.\n"},
        {"not XML", "hello", kSvgPointLimit,
         "SVG image refused: the text is not well-formed XML (expected < at line 1).\n"},
        {"cut short", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<rect width=\"9\"", kSvgPointLimit,
         "SVG image refused: the text is not well-formed XML (expected > at line 2).\n"},
        {"an infinite coordinate", Svg("\n<path d=\"M0 0L1e999 0\"/>"), kSvgPointLimit,
         "SVG image refused: a number of the path element at line 2 is not finite.\n"},
        {"an infinite scale", Svg("<g transform=\"scale(1e999)\"><rect width=\"9\" height=\"9\"/></g>"), kSvgPointLimit,
         "SVG image refused: a number of the g element at line 1 is not finite.\n"},
        {"scales that overflow together",
         Svg("<g transform=\"scale(1e300)\"><rect transform=\"scale(1e300)\" width=\"9\" height=\"9\"/></g>"),
         kSvgPointLimit, "SVG image refused: a number of the rect element at line 1 is not finite.\n"},
        {"an infinite arc radius", Svg("<path d=\"M0 0A1e999 5 0 0 1 10 0\"/>"), kSvgPointLimit,
         "SVG image refused: a number of the path element at line 1 is not finite.\n"},
        {"an infinite size", Svg("<rect width=\"9\" height=\"-1e400\"/>"), kSvgPointLimit,
         "SVG image refused: a number of the rect element at line 1 is not finite.\n"},
        {"an infinite viewBox", Svg("", " viewBox=\"0 0 1e999 1\""), kSvgPointLimit,
         "SVG image refused: a number of the svg element at line 1 is not finite.\n"},
        {"a path that overflows under its transform", Svg("<path transform=\"scale(10)\" d=\"M0 0H1e308\"/>"),
         kSvgPointLimit, "SVG image refused: a number of the path element at line 1 is not finite.\n"},
        {"beyond the coordinate range", Svg("<rect x=\"2e9\" width=\"9\" height=\"9\"/>"), kSvgPointLimit,
         "SVG image refused: the rect element at line 1 reaches beyond 1000000000 points from the origin.\n"},
        {"more points than the limit", ManyCurves(20), 40000,
         "SVG image refused: its outlines flatten to more than 40000 points, passed at the path element at line 1.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder.Write("drawing.svg", c.text);
        // One entry in each list shows that a refusal leaves both untouched, even when it comes
        // after some outlines have already been flattened.
        std::vector<CPolyline> closed(1), open(1);
        const rv::test::CapturedLog log;
        SvgLoadReport report;
        EXPECT_FALSE(LoadSvgPaths(path, closed, open, c.pointLimit, &report));
        EXPECT_EQ(log.Text(), c.printed);
        // The report carries the same sentence as the log, without the line break that ends it
        // there.
        EXPECT_EQ(report.refusal + "\n", c.printed);  // what the user is shown
        EXPECT_EQ(closed.size(), 1u);
        EXPECT_EQ(open.size(), 1u);
    }
}

// Just within the limits: the deepest nesting taken, and the points.
TEST(SvgImport, DrawingsJustWithinTheLimitsAreRead)
{
    // One group fewer than the refused case: the root and 127 groups make exactly 128 levels.
    const Loaded deep = LoadText(Svg(Nested(kSvgMaxNesting - 1)));
    ASSERT_TRUE(deep.ok) << deep.printed;
    EXPECT_EQ(deep.closed.size(), 1u);

    // Twenty curves of 4096 points and the start of the path make 81921, which is exactly the
    // limit given. It therefore has to be inclusive: only a count above it is refused.
    const Loaded many = LoadText(ManyCurves(20), 20 * 4096 + 1);
    ASSERT_TRUE(many.ok) << many.printed;
    ASSERT_EQ(many.open.size(), 1u);
    EXPECT_LE(many.open[0].Size(), 20 * 4096 + 1);
}

// What drawing programs and hand-written files hold beside the shapes.
TEST(SvgImport, ForeignElementsAndAttributesArePassedOver)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t closed;
    } const cases[] = {
        {"no namespace declared", "<svg><g><rect width=\"9\" height=\"9\"/></g></svg>", 1},
        {"a drawing program's own elements and attributes",
         Svg("<sodipodi:namedview xmlns:sodipodi=\"urn:x\"/><rect data-name=\"a\" foo=\"1\" width=\"9\" height=\"9\"/>"), 1},
        {"a damaged path keeps what came before the damage", Svg("<path d=\"M0 0H9V9Z M20 20 Q\"/>"), 1},
        {"a damaged length drops its shape", Svg("<rect width=\"nine\" height=\"9\"/><rect width=\"9\" height=\"9\"/>"), 1},
        {"a negative size drops its shape", Svg("<rect width=\"-9\" height=\"9\"/><circle r=\"-1\"/>"), 0},
        {"a damaged transform is no transform", Svg("<rect transform=\"rotate(\" width=\"9\" height=\"9\"/>"), 1},
        {"a byte order mark and a document type",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \">\">]>" + Svg("<rect width=\"9\" height=\"9\"/>"),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = LoadText(c.text);
        // On failure this shows the refusal text, which names the reason.
        ASSERT_TRUE(l.ok) << l.printed;
        EXPECT_EQ(l.closed.size(), c.closed);
    }
}

}  // namespace

}  // namespace svg_import_test
