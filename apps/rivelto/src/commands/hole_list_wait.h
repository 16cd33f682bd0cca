#pragma once
// Waiting for the hole list with the holes marked in the 3-D view: the part
// the hole commands share between finding the holes and acting on the
// chosen ones. GUI thread only; lengths in millimetres.
#include "ui/ui_host.h"
#include "view_core/scene_color.h"

#include <vector>

class AppWindow;
struct BoundingBox;
struct hole;

// How the markers look.
struct HoleMarkerLook {
    int segments = 100;     // side pieces of a cylinder
    scene_color line;       // the line through each hole
    scene_color hole;       // the cylinder of a hole that is not selected
    scene_color selected;   // the cylinder of the selected hole
};

// Shows the hole list on holes and waits for it in an event loop of its own
// (polled every 30 ms). Meanwhile the view marks the enabled holes and the
// selected one: a line from markerBox's top to its bottom through the hole's
// centre, and a cylinder of 0.95 × its diameter from its bottom to
// kHoleMarkerRise above its top; the markers follow every change the list
// reports, and are gone when this returns. window (may be null) is asked to
// redraw. True when the list was confirmed.
bool WaitForHoleList(UiHost& ui, AppWindow* window, const UiHost::HoleListSettings& settings,
                     std::vector<hole>& holes, const BoundingBox& markerBox, const HoleMarkerLook& look);
