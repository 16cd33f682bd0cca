// Where a set-up's program zero lies on its stock, named and in words: the
// zeros the jobs place (a new job's corner, the quick flip's top centre and
// turned corner, the flip job's turned corner, a zero halfway up), a point
// of the user's own, and the edge of the tolerance.
#include "rivelto/program_zero_place.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rv/coordinate_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace program_zero_place_test {

namespace {

// The stock of every case: 100 × 50 × 20 from the origin.
const Point kStockMin(0, 0, 0);
const Point kStockMax(100, 50, 20);

// A frame turned over about X (its Z points down) with its origin at o.
CoordinateFrame Turned(const Point& o)
{
    return CoordinateFrame::FromAxes(o, Point(1, 0, 0), Point(0, -1, 0));
}

TEST(ProgramZeroPlace, NamesAndWordsSayWhereTheProgramsZeroIs)
{
    struct Case {
        const char* why;
        CoordinateFrame frame;
        const char* comment;  // ProgramZeroComment
        const wchar_t* names;  // ZeroPlaceNames; empty when an axis has no name
    };
    const Case cases[] = {
        {"a new job: the front left corner of the top", CoordinateFrame::FromOrigin(Point(0, 0, 20)),
         "Program zero: SW Corner, Top Z - the front left corner of the stock, Z 0 at its top",
         L"SW Corner, Top Z"},
        {"the quick flip's top: the centre of the top", CoordinateFrame::FromOrigin(Point(50, 25, 20)),
         "Program zero: Center XY, Top Z - the centre of the stock, Z 0 at its top", L"Center XY, Top Z"},
        {"the quick flip's bottom: the turned stock's front left corner on the table",
         Turned(Point(0, 50, 20)),
         "Program zero: SW Corner, Bottom Z - the front left corner of the turned stock, Z 0 at its bottom",
         L"SW Corner, Bottom Z"},
        {"a flip job's bottom: the same corner seen from below", Turned(Point(0, 50, 0)),
         "Program zero: SW Corner, Top Z - the front left corner of the turned stock, Z 0 at its top",
         L"SW Corner, Top Z"},
        {"the back right corner halfway up", CoordinateFrame::FromOrigin(Point(100, 50, 10)),
         "Program zero: NE Corner, Middle Z - the back right corner of the stock, Z 0 at half its height",
         L"NE Corner, Middle Z"},
        {"the middle of the left side, at the bottom", CoordinateFrame::FromOrigin(Point(0, 25, 0)),
         "Program zero: Center Left, Bottom Z - the middle of the left side of the stock, Z 0 at its bottom",
         L"Center Left, Bottom Z"},
        {"within 0.0001 mm of the centre", CoordinateFrame::FromOrigin(Point(50.00009, 24.99991, 20)),
         "Program zero: Center XY, Top Z - the centre of the stock, Z 0 at its top", L"Center XY, Top Z"},
        {"a point of the user's own, measured from the front left corner of the top",
         CoordinateFrame::FromOrigin(Point(10, 5, 17)),
         "Program zero: X 10.000, Y 5.000, Z -3.000 mm from the front left corner of the stock, at its top",
         L""},
        {"0.001 mm off the centre is a point of its own", CoordinateFrame::FromOrigin(Point(50.001, 25, 20)),
         "Program zero: X 50.001, Y 25.000, Z 0.000 mm from the front left corner of the stock, at its top",
         L""},
        {"a point of its own on the turned stock", Turned(Point(-3, 53, 22)),
         "Program zero: X -3.000, Y -3.000, Z -22.000 mm from the front left corner of the turned stock, at its top",
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cam_setup setup(L"Top Setup");
        setup.SetStock(MakeRectStock(kStockMin, kStockMax));
        setup.SetFrame(c.frame);
        EXPECT_EQ(ProgramZeroComment(setup), c.comment);
        EXPECT_EQ(ZeroPlaceNames(FindZeroPlace(setup), &TranslateText), c.names);
    }
}

TEST(ProgramZeroPlace, TheWindowsLongFormCarriesTheWordsAndTheNames)
{
    cam_setup setup(L"Bottom Setup");
    setup.SetStock(MakeRectStock(kStockMin, kStockMax));
    setup.SetFrame(Turned(Point(0, 50, 20)));
    EXPECT_EQ(SetupZeroWords(setup),
              L"Bottom Setup: the front left corner of the turned stock, Z 0 at its bottom (SW Corner, Bottom Z)");
    setup.SetFrame(CoordinateFrame::FromOrigin(Point(10, 5, 17)));
    EXPECT_EQ(SetupZeroWords(setup),
              L"Bottom Setup: X 10.000, Y 5.000, Z -3.000 mm from the front left corner of the stock, at its top");
}

}  // namespace

}  // namespace program_zero_place_test
