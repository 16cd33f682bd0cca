#pragma once
// Puts the process-wide display switches that the preferences set (edge
// finding for new geometry, the full program-zero marker) back as they were
// when it was made, so that a test changing them leaves the next test the
// program's own state.
#include "app/app_version.h"
#include "view_core/shape_builders.h"

namespace rivelto::test {

struct DisplaySwitchesKept {
    DisplaySwitchesKept() = default;
    DisplaySwitchesKept(const DisplaySwitchesKept&) = delete;
    DisplaySwitchesKept& operator=(const DisplaySwitchesKept&) = delete;
    ~DisplaySwitchesKept()
    {
        SetShowGeometryEdges(edges);
        SetShowFullProgramZero(fullZero);
    }
    bool edges = GetShowGeometryEdges();
    bool fullZero = GetShowFullProgramZero();
};

}  // namespace rivelto::test
