// The SVG reader's own output: shapes in document order as cubic pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rivelto/svg_drawing.h"

namespace svg_drawing_test {

namespace {

std::string Svg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>";
}

SvgDrawing Parse(const std::string& text)
{
    SvgDrawing drawing;
    std::string message;
    EXPECT_TRUE(ParseSvgDrawing(text, drawing, message)) << message;
    return drawing;
}

void ExpectPoints(const SvgPath& path, const std::vector<float>& xy, float tolerance)
{
    ASSERT_EQ(path.xy.size(), xy.size());
    for (std::size_t i = 0; i < xy.size(); ++i) EXPECT_NEAR(path.xy[i], xy[i], tolerance) << "coordinate " << i;
}

TEST(SvgDrawing, CommandsBecomeCubicPieces)
{
    const float third = 10.0f / 3.0f;
    struct Case {
        const char* name;
        std::string d;
        bool closed;
        std::vector<float> xy;
        float tolerance;  // float rounding of the values written
    } const cases[] = {
        {"a line: control points at a third and two thirds", "M0 0L10 0", false, {0, 0, third, 0, 2 * third, 0, 10, 0}, 1e-5f},
        {"relative and implicit lines", "m1 1 10 0", false, {1, 1, 1 + third, 1, 1 + 2 * third, 1, 11, 1}, 1e-5f},
        {"a quadratic raised to a cubic", "M0 0Q10 20 20 0", false, {0, 0, 6.666667f, 13.333333f, 13.333333f, 13.333333f, 20, 0},
         1e-5f},
        {"a smooth cubic reflects the last control point", "M0 0C0 10 10 10 10 0S20 -10 20 0", false,
         {0, 0, 0, 10, 10, 10, 10, 0, 10, -10, 20, -10, 20, 0}, 1e-5f},
        // Closing at the start still adds the piece back to it.
        {"closed at its start", "M0 0H10V10L0 0Z", true,
         {0, 0, third, 0, 2 * third, 0, 10, 0, 10, third, 10, 2 * third, 10, 10, 2 * third, 2 * third, third, third, 0, 0,
          0, 0, 0, 0, 0, 0},
         1e-5f},
        // A half circle of radius 10 from (10, 0) to (-10, 0), sweep positive
        // (through (0, 10)): four pieces of 45 degrees, k = 4/3 tan(pi/16).
        {"a half circle in four pieces", "M10 0A10 10 0 0 1 -10 0", false,
         {10, 0, 10, 2.6521649f, 8.9464428f, 5.1957271f, 7.0710678f, 7.0710678f,
          5.1957271f, 8.9464428f, 2.6521649f, 10, 0, 10,
          -2.6521649f, 10, -5.1957271f, 8.9464428f, -7.0710678f, 7.0710678f,
          -8.9464428f, 5.1957271f, -10, 2.6521649f, -10, 0},
         1e-4f},
        {"an arc of zero radius is a line", "M0 0A0 5 0 0 1 10 0", false, {0, 0, third, 0, 2 * third, 0, 10, 0}, 1e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SvgDrawing drawing = Parse(Svg("<path d=\"" + c.d + "\"/>"));
        ASSERT_EQ(drawing.shapes.size(), 1u);
        ASSERT_EQ(drawing.shapes[0].paths.size(), 1u);
        EXPECT_EQ(drawing.shapes[0].paths[0].closed, c.closed);
        ExpectPoints(drawing.shapes[0].paths[0], c.xy, c.tolerance);
    }
}

TEST(SvgDrawing, ShapesComeInDocumentOrderWithTheirSubpaths)
{
    const SvgDrawing drawing =
        Parse(Svg("<defs><rect width=\"5\" height=\"5\"/></defs>"
                  "<g><path d=\"M0 0H1M5 5H6ZM7 7\"/><text>x</text></g>"
                  "<use href=\"#r\"/><rect x=\"1\" width=\"2\" height=\"3\"/>"
                  "<line x1=\"4\" x2=\"5\"/>"));
    ASSERT_EQ(drawing.shapes.size(), 3u);
    // The path: an open subpath, a closed one; the lone moveto is left out.
    ASSERT_EQ(drawing.shapes[0].paths.size(), 2u);
    EXPECT_FALSE(drawing.shapes[0].paths[0].closed);
    EXPECT_TRUE(drawing.shapes[0].paths[1].closed);
    EXPECT_EQ(drawing.shapes[0].paths[1].PointCount(), 7);
    // The rectangle starts at its corner and closes.
    ASSERT_EQ(drawing.shapes[1].paths.size(), 1u);
    EXPECT_TRUE(drawing.shapes[1].paths[0].closed);
    EXPECT_EQ(drawing.shapes[1].paths[0].xy[0], 1.0f);
    EXPECT_EQ(drawing.shapes[1].paths[0].PointCount(), 13);
    EXPECT_FALSE(drawing.shapes[2].paths[0].closed);
}

// The element's own transform applies to its path whichever attribute
// comes first; the ancestors' apply outside it.
TEST(SvgDrawing, TransformsApplyWhateverTheAttributeOrder)
{
    const std::vector<float> expected = {30, 50, 30, 50 + 20 / 3.0f, 30, 50 + 40 / 3.0f, 30, 70};
    for (const std::string& path :
         {std::string("<path transform=\"rotate(90)\" d=\"M0 0L10 0\"/>"), std::string("<path d=\"M0 0L10 0\" transform=\"rotate(90)\"/>")}) {
        SCOPED_TRACE(path);
        const SvgDrawing drawing = Parse(Svg("<g transform=\"translate(30 50)\"><g transform=\"scale(2)\">" + path + "</g></g>"));
        ASSERT_EQ(drawing.shapes.size(), 1u);
        ExpectPoints(drawing.shapes[0].paths[0], expected, 1e-4f);
    }
}

TEST(SvgDrawing, TheUnitOfTheWidthIsTheDrawingsOwn)
{
    // A LINE to (10, 0) in a view box of one unit per unit of the width: on
    // the page, 10 of that unit, which the points the reader gives must say
    // too. Points per unit worked out by hand: 72 to the inch.
    struct Case {
        const char* width;  // nullptr: none
        const char* unit;
        double pointsPerUnit;
    };
    const Case cases[] = {
        {"100mm", "mm", 72 / 25.4}, {"10cm", "cm", 72 / 2.54}, {"4in", "in", 72},  {"100pt", "pt", 1},
        {"20pc", "pc", 12},         {"100", "px", 1},          {"100px", "px", 1}, {nullptr, "px", 1},
        {"100mm ", "px", 1},  // not read as a length: the view box's own size
        {"100 mm", "px", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width ? c.width : "no width");
        std::string size;
        if (c.width) {
            // The height of 50 in the same unit.
            const std::string width = c.width;
            std::size_t digits = 0;
            const double number = std::stod(width, &digits);
            size = " width=\"" + width + "\" height=\"50" + width.substr(digits) + "\" viewBox=\"0 0 " +
                   std::to_string(number) + " 50\"";
        }
        const SvgDrawing drawing =
            Parse("<svg xmlns=\"http://www.w3.org/2000/svg\"" + size + "><path d=\"M0 0L10 0\"/></svg>");
        EXPECT_EQ(drawing.unit, c.unit);
        EXPECT_NEAR(drawing.pointsPerUnit, c.pointsPerUnit, 1e-12);
        ASSERT_EQ(drawing.shapes.size(), 1u);
        const std::vector<float>& xy = drawing.shapes[0].paths[0].xy;
        EXPECT_NEAR(xy[xy.size() - 2] / drawing.pointsPerUnit, 10, 1e-5);  // single precision
    }
}

TEST(SvgDrawing, ARefusalEmptiesTheDrawingAndSaysWhy)
{
    SvgDrawing drawing;
    drawing.shapes.resize(2);
    std::string message;
    EXPECT_FALSE(ParseSvgDrawing("<svg><rect width=\"1\"", drawing, message));
    EXPECT_TRUE(drawing.shapes.empty());
    EXPECT_EQ(message.rfind("SVG image refused: ", 0), 0u) << message;

    drawing.shapes.resize(2);
    EXPECT_FALSE(ReadSvgDrawing("/nonexistent/drawing.svg", drawing, message));
    EXPECT_TRUE(drawing.shapes.empty());
    EXPECT_EQ(message, "Could not open SVG image.");
}

}  // namespace

}  // namespace svg_drawing_test
