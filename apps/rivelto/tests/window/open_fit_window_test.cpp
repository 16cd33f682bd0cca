// Opening a part fits the 3-D view to the new part and its stock together:
// after the start-up part, a smaller plate (85.8 x 43.2 mm) and then a
// larger one are opened through "open_stl_file"; each time every corner of
// the part's and the stock's boxes lies inside the canvas, and together
// they fill a good share of it (the view was fitted, not left as it was).
#include "support/stl_fixtures.h"
#include "support/view_fit.h"
#include "support/window_test_support.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "window/main_frame.h"

#include "rv/bounding_box.h"
#include "rv/json_value.h"
#include "rv/pointf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace open_fit_window_test {

namespace {

using namespace rivelto::test;

TEST(OpenPartFit, TheViewShowsTheNewPartAndItsStockWhole)
{
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    const auto settled = [&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); };
    ASSERT_TRUE(PumpUntil(settled));
    PumpPending();
    auto* view = dynamic_cast<GLView*>(frame.GetCanvas());
    ASSERT_NE(view, nullptr);

    struct Case {
        const char* name;
        Point size;  // of the part, mm
    };
    const Case cases[] = {{"a small plate", Point(85.8, 43.2, 12.7)}, {"a large block", Point(600, 250, 80)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = start.dir.Write(std::string(c.name) + ".stl", BinaryStl(BoxFaces({0, 0, 0}, c.size)));
        json_value params = json_value::MakeObject();
        params["filename"].SetString(file);
        params["units"].SetString("mm");
        params["no_orient"].SetBool(true);
        ASSERT_TRUE(start.app->ExecuteCommand("open_stl_file", params));
        ASSERT_TRUE(PumpUntil(settled));
        PumpPending();

        CRiveltoDoc* doc = start.app->GetDocument();
        Point min, max;
        ASSERT_TRUE(doc->GetGeometry()->GetExtents(min, max));
        EXPECT_NEAR(max.x - min.x, c.size.x, 1e-3);
        EXPECT_TRUE(FitsView(*view, PartAndStockBox(*doc), 0.5));
    }
}

}  // namespace

}  // namespace open_fit_window_test
