#pragma once
// Whether the 3-D view shows the part and its stock whole and large: the
// corners of their box projected through the view's camera after a frame is
// drawn.
#include "rv/bounding_box.h"

#include <gtest/gtest.h>

#include <string>

class CRiveltoDoc;
class GLView;

namespace rivelto::test {

// The box of the document's stock and part together (mm, world).
BoundingBox PartAndStockBox(CRiveltoDoc& doc);

// How the view shows box after drawing a frame.
struct BoxOnScreen {
    bool whole = true;    // every corner inside the canvas
    std::string outside;  // the corners outside it, for the failure message
    double widthShare = 0;   // the box's screen width over the canvas's
    double heightShare = 0;  // the same for the heights
};
BoxOnScreen ShowsBox(GLView& view, const BoundingBox& box);
// Success when the view, after drawing a frame, shows box whole and spans
// more than minShare of the canvas's width or of its height.
testing::AssertionResult FitsView(GLView& view, const BoundingBox& box, double minShare);

}  // namespace rivelto::test
