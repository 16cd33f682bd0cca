// The main window's placement: at least 1024 x 800 and within the work
// area; its corner at least 20 pixels in and at least 200 before the work
// area's right and bottom edges.
#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace window_placement_test {

namespace {

TEST(WindowPlacement, StoredPlacementIsBroughtOntoTheWorkArea)
{
    struct Case {
        const char* why;
        WindowRect stored;
        int workWidth, workHeight;
        WindowRect placed;
    };
    const Case cases[] = {
        {"first start: nothing stored", {0, 0, 0, 0}, 1600, 1200, {20, 20, 1024, 800}},
        {"first start on a small screen", {0, 0, 0, 0}, 1000, 700, {20, 20, 1000, 700}},
        {"a stored placement that fits is kept", {100, 80, 1280, 900}, 1920, 1080, {100, 80, 1280, 900}},
        {"too small a size grows to the least", {100, 80, 600, 500}, 1920, 1080, {100, 80, 1024, 800}},
        {"too large a size shrinks to the work area", {30, 30, 4000, 3000}, 1920, 1080, {30, 30, 1920, 1080}},
        {"beyond the right and bottom edges: 200 before them", {5000, 4000, 1024, 800}, 1920, 1080,
         {1720, 880, 1024, 800}},
        {"negative positions come to 20", {-300, -5, 1024, 800}, 1920, 1080, {20, 20, 1024, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const WindowRect placed = PlaceMainWindow(c.stored, c.workWidth, c.workHeight);
        EXPECT_EQ(placed.x, c.placed.x);
        EXPECT_EQ(placed.y, c.placed.y);
        EXPECT_EQ(placed.width, c.placed.width);
        EXPECT_EQ(placed.height, c.placed.height);
    }
}

}  // namespace

}  // namespace window_placement_test
