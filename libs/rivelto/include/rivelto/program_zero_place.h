#pragma once
// Where a set-up's program zero lies on its stock, as the set-up's program
// sees it: the origin of the set-up's frame measured against the stock's
// box in that frame. X counts from the stock's left (west) side to its
// right (east), Y from its front (south) to its back (north), Z from its
// bottom up, all in the program's coordinates; a set-up turned over (its Z
// points down in the part's coordinates) thus describes the turned stock as
// it lies on the machine.
//
// Two ways of saying it: the side panel's names ("SW Corner, Top Z") and
// plain words ("the front left corner of the turned stock, Z 0 at its
// bottom"). The window shows them and every program names its zero with
// them in its header. Lengths are millimetres.
#include "rv/point.h"
#include "rv/translate.h"

#include <string>

class cam_setup;

// Where zero lies on one axis of the stock's box. The values are the
// job's program-zero codes.
enum class ZeroAt {
    Least = 0,     // the smallest coordinate: left, front, bottom
    Greatest = 1,  // the largest: right, back, top
    Middle = 2,    // halfway between the two
    Elsewhere = 3  // none of these: a point of the user's own
};

// A job's program-zero code as a place; any code other than 0, 1, 2 is
// Elsewhere.
ZeroAt ZeroAtCode(int code);

struct ZeroPlace {
    ZeroAt x = ZeroAt::Elsewhere;
    ZeroAt y = ZeroAt::Elsewhere;
    ZeroAt z = ZeroAt::Elsewhere;
    // Zero measured from the front left corner of the stock's top, in the
    // program's coordinates (mm).
    Point shift;
    // The set-up's Z points down in the part's coordinates: the stock lies
    // turned over.
    bool turned = false;
};

// The set-up's zero against its stock. A coordinate within 0.0001 mm of a
// side or of the middle counts as lying there.
ZeroPlace FindZeroPlace(const cam_setup& setup);

// "SW Corner, Top Z": the corner name and the height name, each looked up
// through lookup; empty when an axis lies elsewhere.
std::wstring ZeroPlaceNames(const ZeroPlace& place, rv::TranslateFunction lookup);

// Plain words: "the centre of the stock, Z 0 at its top", "the front left
// corner of the turned stock, Z 0 at its bottom"; with an axis elsewhere,
// "X 12.000, Y 5.000, Z -3.000 mm from the front left corner of the stock,
// at its top". Phrases looked up through lookup.
std::wstring ZeroPlaceWords(const ZeroPlace& place, rv::TranslateFunction lookup);

// The comment at the head of the set-up's program, in English and
// printable ASCII: "Program zero: Center XY, Top Z - the centre of the
// stock, Z 0 at its top" (only the words when an axis lies elsewhere).
std::string ProgramZeroComment(const cam_setup& setup);

// For the window, translated: the set-up's description, ": ", the words
// and, when every axis is named, the names in parentheses.
std::wstring SetupZeroWords(const cam_setup& setup);
