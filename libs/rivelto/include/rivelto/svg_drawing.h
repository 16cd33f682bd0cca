#pragma once
// An SVG drawing read as cubic Bézier paths, the form the SVG import
// flattens. Units are points (1/72 inch): lengths in absolute units convert
// at 72 to the inch, and the outermost viewBox maps onto the document's width
// and height (onto the viewBox's own size when those are missing), so a
// drawing of width="100mm" with viewBox="0 0 100 50" gives one point per
// 1/72 inch. The y axis points down, as in the file.
//
// Read: the shape elements path, rect, circle, ellipse, line, polyline and
// polygon, in document order, within svg, g and a elements; the transforms
// of the element and of its ancestors and the viewports of nested svg
// elements are applied; every command becomes cubic pieces (lines with
// control points at a third and two thirds, quadratics raised to cubics,
// arcs in pieces of at most 45 degrees). Not read: the content of any other
// element (defs, switch, symbol, clipPath, mask, marker, pattern), use
// references, text and images; fill, stroke, colours and visibility.
// Elements and attributes the reader does not know are skipped; damaged path
// data keeps the commands before the damage, any other damaged value counts
// as missing. Elements written without a namespace count as SVG elements.
//
// Refused, with a message: text that is not well-formed XML, elements
// nested deeper than kSvgMaxNesting, a number beyond the range of a double
// (written so, or reached through transforms), and a point that lands
// beyond kSvgMaxCoordinate points from the origin.
#include <string>
#include <vector>

// The reader's points (its user units and px among them) to the inch.
constexpr double kSvgPointsPerInch = 72.0;

// One subpath: its start point, then three points for each cubic piece
// (first control point, second control point, end point). A closed subpath
// always ends with a piece back to its start, even when it is already there.
struct SvgPath {
    std::vector<float> xy;  // x, y of every point in turn: 1 + 3n points for n pieces
    bool closed = false;

    int PointCount() const { return static_cast<int>(xy.size() / 2); }
};

// The subpaths of one shape element, in order; a subpath without a piece
// (a lone moveto) is left out, and so is a shape without subpaths.
struct SvgShape {
    std::vector<SvgPath> paths;
    std::string element;  // the element's name as written ("path", "svg:rect")
    int line = 0;         // 1-based line of the element's name in the file
};

struct SvgDrawing {
    std::vector<SvgShape> shapes;
    // The drawing's own unit, that its page is measured in: the unit of the
    // outermost svg element's width ("mm", "cm", "in", "pt", "pc"; "px" for
    // a width without unit, in any other unit or missing), and how many
    // points one of it is (a px is a point: user units are read at 72 to
    // the inch).
    std::string unit = "px";
    double pointsPerUnit = 1.0;
};

// Deeper nesting is refused: the XML parser and the traversal descend by
// recursion, one level of the call stack per element.
constexpr int kSvgMaxNesting = 128;
// About 350 km in points: far beyond any machine, and small enough that the
// squares the flattening computes in single precision stay finite.
constexpr double kSvgMaxCoordinate = 1e9;

// Reads the file into drawing (replaced). False, with drawing emptied and a
// one-sentence message, when the file cannot be read ("Could not open SVG
// image.") or is refused ("SVG image refused: ..."). A well-formed XML
// document whose root is not an svg element is a drawing without shapes.
bool ReadSvgDrawing(const std::string& path, SvgDrawing& drawing, std::string& message);
// The same for the text of a file.
bool ParseSvgDrawing(const std::string& text, SvgDrawing& drawing, std::string& message);
