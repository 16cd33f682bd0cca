// Drawings shaped as drawing programs write them, read by LoadSvgPaths and by
// svgelements (an independent reader, through tests/data/svg/svg_reference.py
// at 72 dots to the inch): the same outlines in the same order, each within
// the tolerance of the other both ways.
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "rivelto/svg_import.h"
#include "rv/polyline.h"
#include "support/outline_distance.h"
#include "support/reader_files.h"

namespace svg_reference_test {

namespace {

using rivelto_test::MaxDistanceToSegments;
using rivelto_test::RunCommand;
using rivelto_test::ShellQuote;

const std::string kData = std::string(RIVELTO_TEST_DATA) + "/svg/";

struct Outlines {
    std::vector<CPolyline> closed, open;
};

// svgelements' outlines in inches; `options` go before the file name,
// `viewport` after it (see svg_reference.py).
Outlines Reference(const std::string& file, const std::string& options, const std::string& viewport)
{
    int status = 0;
    const std::string text = RunCommand("/usr/bin/python3 " + ShellQuote(kData + "svg_reference.py") + " " + options +
                                            " " + ShellQuote(kData + file) + " " + viewport + " 2>&1",
                                        &status);
    EXPECT_EQ(status, 0) << text;
    Outlines out;
    std::istringstream in(text);
    std::string kind;
    int count = 0;
    while (in >> kind >> count) {
        CPolyline p;
        for (int i = 0; i < count; ++i) {
            double x = 0, y = 0;
            in >> x >> y;
            p.Add(x / 72.0, y / 72.0, 0.0);
        }
        (kind == "closed" ? out.closed : out.open).push_back(p);
    }
    return out;
}

// A closed outline with its closing segment.
CPolyline Closed(CPolyline p)
{
    if (p.Size() > 0) p.Add(p.First());
    return p;
}

TEST(SvgReference, OutlinesAgreeWithAnIndependentReader)
{
    // The tolerance: the flattening's 0.01 point, the cubic pieces of an arc
    // (4.3e-6 of the radius, below 0.002 point for these sizes), single
    // precision of coordinates up to 600 points (6e-5) and the reference's
    // sampling of its curves (below 0.001 point); 0.012 point in all.
    const double tolerance = 0.012 / 72.0;
    struct Case {
        const char* file;
        const char* options;   // for svgelements: a file sized in points is read at 96 ppi
        const char* viewport;  // for svgelements, which assumes 1000 x 1000 without a size
        std::size_t closed, open;
    } const cases[] = {
        {"inkscape_mm.svg", "", "", 5, 1},
        {"illustrator_pt.svg", "--ppi 96", "", 5, 2},
        {"path_commands.svg", "", "", 9, 1},
        {"shapes_nested.svg", "", "", 8, 2},
        {"viewbox_only.svg", "", "200 100", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Outlines ours;
        const rv::test::CapturedLog log;
        ASSERT_TRUE(LoadSvgPaths(kData + c.file, ours.closed, ours.open));
        EXPECT_EQ(log.Text(), "");
        const Outlines reference = Reference(c.file, c.options, c.viewport);
        ASSERT_EQ(ours.closed.size(), c.closed);
        ASSERT_EQ(ours.open.size(), c.open);
        ASSERT_EQ(reference.closed.size(), c.closed);
        ASSERT_EQ(reference.open.size(), c.open);
        if (std::string(c.file) == "inkscape_mm.svg") {
            // Its first shape is a rectangle of 100 x 50 mm.
            const Point size = ours.closed[0].GetBoundingBox().Size();
            EXPECT_NEAR(size.x, 3.937, 0.0005);
            EXPECT_NEAR(size.y, 1.969, 0.0005);
        }
        for (std::size_t i = 0; i < c.closed; ++i) {
            SCOPED_TRACE("closed outline " + std::to_string(i));
            const CPolyline mine = Closed(ours.closed[i]);
            EXPECT_LE(MaxDistanceToSegments(mine, reference.closed[i]), tolerance);
            EXPECT_LE(MaxDistanceToSegments(reference.closed[i], mine), tolerance);
        }
        for (std::size_t i = 0; i < c.open; ++i) {
            SCOPED_TRACE("open path " + std::to_string(i));
            EXPECT_LE(MaxDistanceToSegments(ours.open[i], reference.open[i]), tolerance);
            EXPECT_LE(MaxDistanceToSegments(reference.open[i], ours.open[i]), tolerance);
            EXPECT_LE(ours.open[i].First().DistanceXY(reference.open[i].First()), tolerance);
        }
    }
}

}  // namespace

}  // namespace svg_reference_test
