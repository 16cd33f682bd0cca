#pragma once
// What the program-zero dialog decides without its window: the position
// codes of an axis, the coordinate a code places on the stock, the nine
// spots of the picture of the stock's top face (where they are drawn, which
// codes each stands for, which one a click hits), and what the dialog hands
// back to its opener.
//
// Position codes, the same for the three axes and for the codes the job
// stores (CJob::GetProgramZeroCodes):
//   0  left / front / bottom: the stock's minimum on that axis
//   1  right / back / top:    the stock's maximum
//   2  centre / middle:       (minimum + maximum) / 2
//   3  custom:                the typed or stored coordinate
//
// Pure functions, safe on any thread. The window is
// dialogs/program_zero_dialog.h.
#include "rv/dimension.h"
#include "rv/point.h"

#include <array>
#include <vector>

constexpr int kZeroAtMinimum = 0;
constexpr int kZeroAtMaximum = 1;
constexpr int kZeroAtCentre = 2;
constexpr int kZeroCustom = 3;

// The coordinate code 0, 1 or 2 places between the stock's minimum and
// maximum on one axis, in the unit of min (max is taken in that unit).
// Code 3 has no place on the stock (asserted).
Dimension CodedCoordinate(int code, const Dimension& min, const Dimension& max);

// One selectable point of the picture: where the top-left corner of its
// radio picture is drawn, in pixels of the picture panel.
struct PictureSpot {
    int x = 0;
    int y = 0;
    bool selected = false;
};

// Where a spot sits, measured in plain pixels from the top-left corner of
// the picture of the top face seen in oblique view, and the codes it
// stands for. The rows are the back edge, the middle and the front edge,
// each 30 pixels left of the row above; the columns left, centre and
// right, 60 pixels apart.
struct SpotPlace {
    int dx = 0;
    int dy = 0;
    int xCode = 0;
    int yCode = 0;
};
constexpr int kSpotCount = 9;
const std::array<SpotPlace, kSpotCount>& ProgramZeroSpotPlaces();

// The offset of a picture centred in a panel, on one axis:
// (panel − picture) / 2 in integer arithmetic, truncated towards zero.
int CentredPictureOffset(int panelSize, int pictureSize);
// The nine spots, none selected, for a picture whose top-left corner lies
// at (ox, oy) of the panel.
std::vector<PictureSpot> PlaceSpots(int ox, int oy);
// The first spot, in list order, whose own point (the corner where its
// radio picture is drawn) lies strictly within 25 pixels of the click
// (squared distance below 625); -1 when none does.
int HitSpot(const std::vector<PictureSpot>& spots, int clickX, int clickY);
// The spot that stands for the pair of codes; -1 when either code is
// custom or the pair has no spot.
int SpotOfCodes(int xCode, int yCode);

// What the dialog hands back on OK: the zero point in millimetres and the
// code of each axis.
struct ProgramZeroChoice {
    Point offset;
    int xMode = kZeroCustom;
    int yMode = kZeroCustom;
    int zMode = kZeroCustom;
};

// A coordinate typed as the dialog shows a place of the stock is that
// place: each axis of choice that is custom and whose coordinate, shown as
// the dialog's fields show lengths in the display unit (3 decimals in
// millimetres, 4 in inches), reads the same as the stock's minimum,
// maximum or middle on that axis gets that place's code and its exact
// coordinate (the first of them in that order). Stock corners and the
// offset in millimetres.
void MatchTypedPlaces(ProgramZeroChoice& choice, const Point& stockMin, const Point& stockMax, bool displayMM);
