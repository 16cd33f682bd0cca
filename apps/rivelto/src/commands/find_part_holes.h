#pragma once
// The first step of the hole commands: the round holes of a mesh part, found
// in its edges and tested with two drops. GUI thread only; millimetres.
#include "ui/ui_host.h"

#include <vector>

class CPolygonModel2;
struct hole;

// Sets holes to the round holes in the edges of model's objects, each
// tested (behind a busy box) with cutters of (1 − spread) and (1 + spread) ×
// its diameter dropped onto the part, bottomZ being the part's lowest z;
// loops that are no bores are left out, so holes may end up empty. False
// when the part has no round loop at all (nothing is tested then).
bool FindAndTestHoles(UiHost& ui, const CPolygonModel2& model, double bottomZ, double spread,
                      std::vector<hole>& holes);
