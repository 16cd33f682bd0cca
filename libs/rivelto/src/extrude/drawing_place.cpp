// How a message names a point of a drawing.
#include "rivelto/extrude_2d.h"

#include "rv/str.h"
#include "rv/translate.h"

namespace {

// A coordinate with up to four decimals, without trailing zeros.
std::wstring Coordinate(double v)
{
    std::string text = formatNumber(v, 4);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return ToWide(text);
}

}  // namespace

std::wstring DrawingPointText(const Point& p, const DrawingAxes& axes)
{
    const Point own = axes.Own(p);
    return L"(" + Coordinate(own.x) + L", " + Coordinate(own.y) + L") " +
           (axes.unit.empty() ? TranslateText("drawing units") : axes.unit);
}
