#include "commands/find_part_holes.h"

#include "commands/drill_holes.h"

#include "camlib/cl_geometry.h"
#include "camlib/hole.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <memory>

bool FindAndTestHoles(UiHost& ui, const CPolygonModel2& model, double bottomZ, double spread,
                      std::vector<hole>& holes)
{
    holes.clear();
    for (const auto& object : model.GetObjectList()) FindHoles(object, holes, 0.0, kHoleSearchTolerance);
    if (holes.empty()) return false;
    const auto busy = ui.ShowBusyBox(TranslateText("Analyzing Geometry"));
    const auto geometry = model.BuildCLGeometry(kHoleClCellSize, kHoleClTolerance, kHoleClTolerance,
                                                std::make_shared<rv::progress>());
    if (geometry) ClassifyHoles(holes, *geometry, bottomZ, 0, spread);
    return true;
}
