#include "dialog_logic/program_zero_choice.h"

#include "dialog_logic/dimension_check.h"
#include "rv/assert.h"

#include <cmath>

Dimension CodedCoordinate(int code, const Dimension& min, const Dimension& max)
{
    switch (code) {
    case kZeroAtMinimum: return min;
    case kZeroAtMaximum: return Dimension(min.GetUnits(), max.GetValueInUnitsOf(min));
    case kZeroAtCentre: return (min + max) / 2.0;
    default: break;
    }
    RV_ASSERT(false && "a custom code has no place on the stock");
    return min;
}

const std::array<SpotPlace, kSpotCount>& ProgramZeroSpotPlaces()
{
    static const std::array<SpotPlace, kSpotCount> places = {{
        {63, 7, kZeroAtMinimum, kZeroAtMaximum},   // back left
        {123, 7, kZeroAtCentre, kZeroAtMaximum},   // back centre
        {183, 7, kZeroAtMaximum, kZeroAtMaximum},  // back right
        {33, 37, kZeroAtMinimum, kZeroAtCentre},   // left middle
        {93, 37, kZeroAtCentre, kZeroAtCentre},    // centre
        {153, 37, kZeroAtMaximum, kZeroAtCentre},  // right middle
        {3, 67, kZeroAtMinimum, kZeroAtMinimum},   // front left
        {63, 67, kZeroAtCentre, kZeroAtMinimum},   // front centre
        {123, 67, kZeroAtMaximum, kZeroAtMinimum}, // front right
    }};
    return places;
}

int CentredPictureOffset(int panelSize, int pictureSize)
{
    return (panelSize - pictureSize) / 2;
}

std::vector<PictureSpot> PlaceSpots(int ox, int oy)
{
    std::vector<PictureSpot> spots(kSpotCount);
    for (int i = 0; i < kSpotCount; ++i) {
        const SpotPlace& place = ProgramZeroSpotPlaces()[static_cast<std::size_t>(i)];
        spots[static_cast<std::size_t>(i)] = {ox + place.dx, oy + place.dy, false};
    }
    return spots;
}

int HitSpot(const std::vector<PictureSpot>& spots, int clickX, int clickY)
{
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const long dx = spots[i].x - clickX;
        const long dy = spots[i].y - clickY;
        if (dx * dx + dy * dy < 625) return static_cast<int>(i);
    }
    return -1;
}

int SpotOfCodes(int xCode, int yCode)
{
    for (int i = 0; i < kSpotCount; ++i) {
        const SpotPlace& place = ProgramZeroSpotPlaces()[static_cast<std::size_t>(i)];
        if (place.xCode == xCode && place.yCode == yCode) return i;
    }
    return -1;
}

namespace {

// The coordinate of a place's code 0, 1 or 2 between least and greatest.
double PlaceOf(int code, double least, double greatest)
{
    if (code == kZeroAtMinimum) return least;
    if (code == kZeroAtMaximum) return greatest;
    return (least + greatest) / 2.0;
}

// The coordinate (mm) as a field shows it: whole units of its last decimal
// in the display unit.
long long ShownSteps(double mm, bool displayMM)
{
    const double value = displayMM ? mm : mm / 25.4;
    return std::llround(value * std::pow(10.0, DimensionFieldDecimals(!displayMM)));
}

// The code of the place of the stock (least to greatest, mm) that typed
// shows as, or kZeroCustom.
int ShownPlace(double typed, double least, double greatest, bool displayMM)
{
    const long long shown = ShownSteps(typed, displayMM);
    for (const int code : {kZeroAtMinimum, kZeroAtMaximum, kZeroAtCentre}) {
        if (ShownSteps(PlaceOf(code, least, greatest), displayMM) == shown) return code;
    }
    return kZeroCustom;
}

}  // namespace

void MatchTypedPlaces(ProgramZeroChoice& choice, const Point& stockMin, const Point& stockMax, bool displayMM)
{
    const struct {
        int& mode;
        double& coordinate;
        double least;
        double greatest;
    } axes[] = {
        {choice.xMode, choice.offset.x, stockMin.x, stockMax.x},
        {choice.yMode, choice.offset.y, stockMin.y, stockMax.y},
        {choice.zMode, choice.offset.z, stockMin.z, stockMax.z},
    };
    for (const auto& axis : axes) {
        if (axis.mode != kZeroCustom) continue;
        const int code = ShownPlace(axis.coordinate, axis.least, axis.greatest, displayMM);
        if (code == kZeroCustom) continue;
        axis.mode = code;
        axis.coordinate = PlaceOf(code, axis.least, axis.greatest);
    }
}
