// Opening a part fits the 3-D view to the new part and its stock together:
// after the start-up part, a smaller plate (85.8 x 43.2 mm) and then a
// larger one are opened through "open_stl_file"; each time every corner of
// the part's and the stock's boxes lies inside the canvas, and together
// they fill a good share of it (the view was fitted, not left as it was).
#include "support/stl_fixtures.h"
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
        BoundingBox box = doc->GetJob()->GetStock()->GetBounds();
        Point min, max;
        ASSERT_TRUE(doc->GetGeometry()->GetExtents(min, max));
        EXPECT_NEAR(max.x - min.x, c.size.x, 1e-3);
        box += min;
        box += max;
        const wxSize canvas = view->GetClientSize();
        ASSERT_TRUE(view->MakeCurrent());
        view->RenderFrame();
        double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
        for (int corner = 0; corner < 8; ++corner) {
            const Point p(corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                          corner & 4 ? box.max.z : box.min.z);
            const Pointf s = view->GetEngine()->WorldToScreen(Pointf(p));
            EXPECT_TRUE(s.x >= 0 && s.x <= canvas.x && s.y >= 0 && s.y <= canvas.y)
                << "corner " << corner << " at " << s.x << ", " << s.y << " of " << canvas.x << " x " << canvas.y;
            left = std::min(left, double(s.x));
            right = std::max(right, double(s.x));
            bottom = std::min(bottom, double(s.y));
            top = std::max(top, double(s.y));
        }
        EXPECT_TRUE(right - left > 0.5 * canvas.x || top - bottom > 0.5 * canvas.y)
            << "spans " << right - left << " x " << top - bottom << " of " << canvas.x << " x " << canvas.y;
    }
}

}  // namespace

}  // namespace open_fit_window_test
