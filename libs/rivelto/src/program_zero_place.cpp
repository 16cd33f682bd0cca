#include "rivelto/program_zero_place.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rv/bounding_box.h"
#include "rv/coordinate_frame.h"
#include "rv/str.h"

#include <cmath>
#include <memory>

namespace {

// A coordinate this close to a side or the middle of the stock lies there
// (mm): well below the 0.001 mm a program prints.
constexpr double kOnTheStock = 1e-4;

ZeroAt PlaceOnAxis(double least, double greatest)
{
    // Zero is the coordinate 0 of the program's frame.
    if (std::fabs(least) <= kOnTheStock) return ZeroAt::Least;
    if (std::fabs(greatest) <= kOnTheStock) return ZeroAt::Greatest;
    if (std::fabs((least + greatest) / 2.0) <= kOnTheStock) return ZeroAt::Middle;
    return ZeroAt::Elsewhere;
}

bool HasName(ZeroAt at)
{
    return at != ZeroAt::Elsewhere;
}

bool AllNamed(const ZeroPlace& place)
{
    return HasName(place.x) && HasName(place.y) && HasName(place.z);
}

// The side panel's name of the corner (x west to east, y front to back).
const char* CornerName(ZeroAt x, ZeroAt y)
{
    static const char* const kCorners[3][3] = {
        // y least      y greatest     y middle
        {"SW Corner", "NW Corner", "Center Left"},     // x least
        {"SE Corner", "NE Corner", "Center Right"},    // x greatest
        {"Center Front", "Center Back", "Center XY"},  // x middle
    };
    if (!HasName(x) || !HasName(y)) return nullptr;
    return kCorners[static_cast<int>(x)][static_cast<int>(y)];
}

const char* HeightName(ZeroAt z)
{
    switch (z) {
    case ZeroAt::Least: return "Bottom Z";
    case ZeroAt::Greatest: return "Top Z";
    case ZeroAt::Middle: return "Middle Z";
    case ZeroAt::Elsewhere: break;
    }
    return nullptr;
}

// The same corner in plain words.
const char* CornerWords(ZeroAt x, ZeroAt y)
{
    static const char* const kCorners[3][3] = {
        // y least                       y greatest                    y middle
        {"the front left corner", "the back left corner", "the middle of the left side"},     // x least
        {"the front right corner", "the back right corner", "the middle of the right side"},  // x greatest
        {"the middle of the front side", "the middle of the back side", "the centre"},        // x middle
    };
    return kCorners[static_cast<int>(x)][static_cast<int>(y)];
}

// The height of a named place in plain words.
const char* HeightWords(ZeroAt z)
{
    if (z == ZeroAt::Least) return "Z 0 at its bottom";
    if (z == ZeroAt::Middle) return "Z 0 at half its height";
    return "Z 0 at its top";
}

// The English text as it stands: what a program's comments are written in.
std::wstring EnglishText(const char* text)
{
    return ToWide(text);
}

}  // namespace

ZeroAt ZeroAtCode(int code)
{
    switch (code) {
    case 0: return ZeroAt::Least;
    case 1: return ZeroAt::Greatest;
    case 2: return ZeroAt::Middle;
    default: return ZeroAt::Elsewhere;
    }
}

ZeroPlace FindZeroPlace(const cam_setup& setup)
{
    ZeroPlace place;
    const CoordinateFrame frame = setup.GetFrame();
    place.turned = frame.ZAxis().z < 0.0;
    const std::shared_ptr<CStock> stock = setup.GetStock();
    if (!stock) return place;
    const BoundingBox box = stock->GetBoundsIn(frame.GetTransform());
    place.x = PlaceOnAxis(box.min.x, box.max.x);
    place.y = PlaceOnAxis(box.min.y, box.max.y);
    place.z = PlaceOnAxis(box.min.z, box.max.z);
    place.shift = Point(-box.min.x, -box.min.y, -box.max.z);
    return place;
}

std::wstring ZeroPlaceNames(const ZeroPlace& place, rv::TranslateFunction lookup)
{
    const char* corner = CornerName(place.x, place.y);
    const char* height = HeightName(place.z);
    if (!corner || !height) return {};
    return lookup(corner) + L", " + lookup(height);
}

std::wstring ZeroPlaceWords(const ZeroPlace& place, rv::TranslateFunction lookup)
{
    const std::wstring stock = lookup(place.turned ? "of the turned stock" : "of the stock");
    if (!AllNamed(place)) {
        const Point& s = place.shift;
        const auto length = [](double mm) { return ToWide(formatNumber(mm, 3)); };
        return L"X " + length(s.x) + L", Y " + length(s.y) + L", Z " + length(s.z) + L" mm " +
               lookup("from the front left corner") + L" " + stock + L", " + lookup("at its top");
    }
    return lookup(CornerWords(place.x, place.y)) + L" " + stock + L", " + lookup(HeightWords(place.z));
}

std::string ProgramZeroComment(const cam_setup& setup)
{
    const ZeroPlace place = FindZeroPlace(setup);
    const std::wstring names = ZeroPlaceNames(place, &EnglishText);
    std::wstring text = L"Program zero: ";
    if (!names.empty()) text += names + L" - ";
    text += ZeroPlaceWords(place, &EnglishText);
    return ToNarrow(text);
}

std::wstring SetupZeroWords(const cam_setup& setup)
{
    const ZeroPlace place = FindZeroPlace(setup);
    const std::wstring names = ZeroPlaceNames(place, &TranslateText);
    std::wstring text = setup.GetDescription() + L": " + ZeroPlaceWords(place, &TranslateText);
    if (!names.empty()) text += L" (" + names + L")";
    return text;
}
