// The units of an STL file: the "units" parameter is taken only when it is
// exactly "mm" or "inch", the question offers the part's size read both
// ways in the display units, and inches are scaled into millimetres.
#include "commands/stl_units.h"

#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

namespace stl_units_test {

namespace {

// Each spelling other than the two accepted ones must come back as Ask, so a near miss leads to
// the question and not to a guessed scale.
TEST(StlUnits, OnlyExactParametersAnswerTheQuestion)
{
    struct Case {
        const char* why;
        json_value params;
        StlFileUnits units;
    };
    // The callback gets the "units" member itself by reference, so a case can store a string or a
    // number in it.
    const auto with = [](const std::function<void(json_value&)>& set) {
        json_value params = json_value::MakeObject();
        set(params["units"]);
        return params;
    };
    // The last two rows differ: an object that lacks "units", and a default-constructed value on
    // which no object was made.
    const Case cases[] = {
        {"\"mm\"", with([](json_value& v) { v.SetString("mm"); }), StlFileUnits::Millimetres},
        {"\"inch\"", with([](json_value& v) { v.SetString("inch"); }), StlFileUnits::Inches},
        {"\"MM\": letter case counts", with([](json_value& v) { v.SetString("MM"); }), StlFileUnits::Ask},
        {"\"in\"", with([](json_value& v) { v.SetString("in"); }), StlFileUnits::Ask},
        {"\"mm \"", with([](json_value& v) { v.SetString("mm "); }), StlFileUnits::Ask},
        {"a number", with([](json_value& v) { v.SetInt(1); }), StlFileUnits::Ask},
        {"no member", json_value::MakeObject(), StlFileUnits::Ask},
        {"no parameters at all", json_value(), StlFileUnits::Ask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(StlUnitsParameter(c.params), c.units);
    }
}

// The size is the file's bare numbers. Read as inches and shown in inches 25.4 stays 25.40; shown
// in millimetres it becomes 25.4 * 25.4 = 645.16.
TEST(StlUnits, TheQuestionShowsTheSizeBothWaysInTheDisplayUnits)
{
    struct Case {
        const char* why;
        Point size;
        bool displayMM;
        std::wstring mm;
        std::wstring inch;
    };
    // 1.005 has no exact binary form and is stored slightly below, hence 1.00; as inches it is
    // 25.527, shown as 25.53.
    const Case cases[] = {
        {"a 25.4 cube, inches displayed", {25.4, 25.4, 25.4}, false, L"File is MM: (1.00, 1.00, 1.00 in)",
         L"File is Inch: (25.40, 25.40, 25.40 in)"},
        {"a 25.4 cube, millimetres displayed", {25.4, 25.4, 25.4}, true, L"File is MM: (25.40, 25.40, 25.40 mm)",
         L"File is Inch: (645.16, 645.16, 645.16 mm)"},
        {"two decimals, rounded", {1.005, 0.004, 123.456}, true, L"File is MM: (1.00, 0.00, 123.46 mm)",
         L"File is Inch: (25.53, 0.10, 3135.78 mm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Comparing whole vectors also fixes the order, millimetres first, and that there are
        // exactly two choices.
        EXPECT_EQ(StlUnitChoices(c.size, c.displayMM), (std::vector<std::wstring>{c.mm, c.inch}));
    }
}

TEST(StlUnits, InchesScaleTheCornersAndKeepTheNormals)
{
    // One triangle whose box spans 25.4 on each axis. Its normal is not the one its corners give,
    // so recomputing it would fail the last check.
    const std::vector<CFace> cube = {CFace({0, 0, 0}, {25.4, 0, 0}, {0, 25.4, 25.4}, {0, 0.6, 0.8})};
    std::vector<CFace> faces = cube;
    // Scaling works in place, so the millimetre call has to leave the corners untouched for the
    // inch call to start from 25.4.
    ScaleStlToModelUnits(faces, StlFileUnits::Millimetres);
    EXPECT_TRUE(faces[0].p2.IsEqualExact(cube[0].p2));
    ScaleStlToModelUnits(faces, StlFileUnits::Inches);
    const BoundingBox box = GetBoundingBox(faces);
    // Corners are floats: 25.4 is stored to within 1e-6, and so its product.
    EXPECT_NEAR(box.Size().x, 645.16, 1e-4);
    EXPECT_NEAR(box.Size().z, 645.16, 1e-4);
    EXPECT_TRUE(faces[0].normal.IsEqualExact(cube[0].normal));
}

}  // namespace

}  // namespace stl_units_test
