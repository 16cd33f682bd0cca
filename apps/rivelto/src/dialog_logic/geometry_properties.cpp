#include "dialog_logic/geometry_properties.h"

#include "rivelto/geometry.h"
#include "rivelto/polygon_model.h"
#include "rv/dimension.h"
#include "rv/point.h"
#include "rv/translate.h"

#include <string>

GeometryPropertyTexts MakeGeometryPropertyTexts(CGeometry& geometry, int units)
{
    Point min;
    Point max;
    geometry.GetExtents(min, max);
    const int decimals = units == 1 ? 2 : 3;
    if (units == 0) {
        min = min / 25.4;
        max = max / 25.4;
    }
    const double numbers[9] = {min.x, min.y, min.z, max.x, max.y, max.z, max.x - min.x, max.y - min.y, max.z - min.z};
    GeometryPropertyTexts texts;
    for (int i = 0; i < 9; ++i) texts.values[static_cast<std::size_t>(i)] = Dimension(units, numbers[i]).ToWString(decimals, true);

    if (const auto* model = dynamic_cast<const CPolygonModel2*>(&geometry)) {
        // The count goes where the translation has "%ld"; the text is never
        // used as a format, so a translation cannot misuse one.
        std::wstring text = TranslateText("%ld Triangles");
        const std::wstring count = std::to_wstring(model->TriangleCount());
        const std::size_t at = text.find(L"%ld");
        if (at == std::wstring::npos) text = count + L" " + text;
        else text.replace(at, 3, count);
        texts.triangles = text;
    }
    return texts;
}
