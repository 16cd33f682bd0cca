#pragma once
// What the maximum-depth dialog ("Set Max Depth") decides without its
// window: the depth and the stock box converted into the display unit, the
// two stock buttons, the text the depth field shows and the depth handed
// back in millimetres.
//
// The dialog works in the display unit (units 1: millimetres, 0: inches;
// the opener passes nothing else); the model, and so the opener, in
// millimetres. The depth is a positive distance below the stock top.
//
// Pure functions, safe on any thread. The window is
// dialogs/max_depth_dialog.h.
#include "rv/bounding_box.h"

#include <string>

struct MaxDepthValues {
    int units = 1;       // 1 millimetres, 0 inches
    BoundingBox stock;   // the stock's box in the display unit
    double depth = 0.0;  // in the display unit
    // The depth the dialog opened on, in millimetres and as depth held it:
    // a depth left as it opened is handed back exactly as it came.
    double openedMM = 0.0;
    double openedDepth = 0.0;
};

// The values the dialog opens on: the stock box and the depth, both given
// in millimetres, scaled into units (× 1/25.4 for inches).
MaxDepthValues MakeMaxDepthValues(int units, const BoundingBox& stockMM, double depthMM);
// The depth in millimetres: the depth the dialog opened on, exactly, while
// depth is unchanged; else depth itself in millimetres, × 25.4 in inches.
double MaxDepthMM(const MaxDepthValues& values);
// "Use Middle of Stock": half the stock's height, the top less the middle
// of the box.
void UseMiddleOfStock(MaxDepthValues& values);
// "Use Bottom of Stock": the stock's full height.
void UseBottomOfStock(MaxDepthValues& values);
// The label beside the field: "(mm)" for millimetres, "(Inches)" for inches.
std::wstring MaxDepthUnitsLabel(int units);
