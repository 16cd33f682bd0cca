#pragma once
// What the rotate and scale dialogs hand to their commands, and the checks
// and presets that need no window. Angles are degrees, factors plain ratios.
#include <string>

// The three turns of the part, applied about Z first, then X, then Y.
struct RotateAngles {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool aboutCentre = true;  // about the stock's centre, else the origin
};

// The sides of the part the rotate dialog's pictures offer to machine.
enum class MachinedSide {
    Bottom,  // a half turn about X
    Front,   // +90 degrees about X
    Back,    // -90 degrees about X
    Left,    // -90 degrees about Y
    Right,   // +90 degrees about Y
};

// The angles a side picture sets; every other angle is 0.
RotateAngles AnglesForSide(MachinedSide side);

// The factor per axis of the scale dialog; with uniform, Y and Z follow X.
struct ScaleFactors {
    double x = 1.0;
    double y = 1.0;
    double z = 1.0;
    bool uniform = true;
};

// True for a factor the part can be scaled by: finite and above 0 (0 would
// flatten it, a negative factor mirror it inside out).
bool IsUsableScaleFactor(double factor);
// The message refusing factors of which one is not usable; empty when all
// three are.
std::wstring ScaleFactorsProblem(const ScaleFactors& factors);
