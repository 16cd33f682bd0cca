#include "support/view_fit.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"

#include "rv/pointf.h"

#include <algorithm>

namespace rivelto::test {

BoundingBox PartAndStockBox(CRiveltoDoc& doc)
{
    BoundingBox box = doc.GetJob()->GetStock()->GetBounds();
    Point min, max;
    if (doc.GetGeometry() && doc.GetGeometry()->GetExtents(min, max)) {
        box += min;
        box += max;
    }
    return box;
}

BoxOnScreen ShowsBox(GLView& view, const BoundingBox& box)
{
    BoxOnScreen shown;
    const wxSize canvas = view.GetClientSize();
    if (!view.MakeCurrent()) {
        shown.whole = false;
        shown.outside = "no OpenGL context";
        return shown;
    }
    view.RenderFrame();
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (int corner = 0; corner < 8; ++corner) {
        const Point p(corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                      corner & 4 ? box.max.z : box.min.z);
        const Pointf s = view.GetEngine()->WorldToScreen(Pointf(p));
        if (!(s.x >= 0 && s.x <= canvas.x && s.y >= 0 && s.y <= canvas.y)) {
            shown.whole = false;
            shown.outside += "corner " + std::to_string(corner) + " at " + std::to_string(s.x) + ", " +
                             std::to_string(s.y) + " of " + std::to_string(canvas.x) + " x " +
                             std::to_string(canvas.y) + "; ";
        }
        left = std::min(left, double(s.x));
        right = std::max(right, double(s.x));
        bottom = std::min(bottom, double(s.y));
        top = std::max(top, double(s.y));
    }
    shown.widthShare = (right - left) / canvas.x;
    shown.heightShare = (top - bottom) / canvas.y;
    return shown;
}

testing::AssertionResult FitsView(GLView& view, const BoundingBox& box, double minShare)
{
    const BoxOnScreen shown = ShowsBox(view, box);
    const bool large = shown.widthShare > minShare || shown.heightShare > minShare;
    if (shown.whole && large) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    if (!shown.whole) failure << "not whole: " << shown.outside;
    if (!large)
        failure << "spans " << shown.widthShare << " x " << shown.heightShare << " of the canvas, not more than "
                << minShare;
    return failure;
}

}  // namespace rivelto::test
