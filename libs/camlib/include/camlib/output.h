#pragma once
// COutput: the move sink. Calculated toolpaths leave the operations only
// through this interface: each move record (camlib/move.h) calls one of its
// move operations, and the code that drives an output calls its setting
// operations before and between operations. The G-code writer, the time
// estimate, the cutting simulation and the display-polyline collector
// implement it.
//
// Units and frame: every point and height arrives in millimetres, in the
// coordinates in which the set-up calculated its operations; rates arrive in
// millimetres per minute. The base transforms nothing; a sink that writes
// other units converts them itself. Points passed by reference are
// temporaries: a sink keeps a copy of what it needs.
//
// Order of calls a sink may rely on: SetSafeZ before any move, then a
// Retract before the first move, so that the sink knows a position; for a
// program: the rates, then (when WantsProgramHeader) SetExtents, SetStock and
// Start, then per operation ToolChange, rates and the operation's moves.
//
// A sink is used by one thread at a time; the base holds no state.
#include <memory>
#include <string>

struct Point;
class CStock;
class CTool;
class RigidTransform;

class COutput {
public:
    COutput() = default;
    virtual ~COutput() = default;
    COutput(const COutput&) = delete;
    COutput& operator=(const COutput&) = delete;

    // Straight up (or down) to the safe height at the current X and Y.
    virtual void Retract() = 0;
    // Feed along Z to the absolute height z at the current X and Y, at the
    // plunge rate.
    virtual void Plunge(double z) = 0;
    // Rapid move to target.
    virtual void Rapid(const Point& target) = 0;
    // Rapid move to target's X and Y at the current height; target.z is
    // ignored by the sink.
    virtual void RapidXY(const Point& target) = 0;
    // Rapid move along Z to z at the current X and Y.
    virtual void RapidZ(double z) = 0;
    // Straight cutting move to target at the feed rate.
    virtual void Feed(const Point& target) = 0;
    // Circular cutting move in the plane z = centre.z from start to end about
    // centre; ccw: counter-clockwise seen from +Z.
    virtual void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) = 0;
    // A drilling plunge to depth z: Plunge(z) unless a sink says otherwise.
    virtual void Drill(double z);
    // Turns the rotary (fourth) axis to angle degrees.
    virtual void RotaryMove(double angle) = 0;
    // Revolutions per minute; 0 stops the spindle.
    virtual void SetSpindleSpeed(int rpm) = 0;
    // Whether the sink can drive a fourth axis.
    virtual bool SupportsRotaryAxis() = 0;
    // Rates for the moves that follow, millimetres per minute.
    virtual void SetPlungeRate(double rate) = 0;
    virtual void SetRapidRate(double rate) = 0;
    virtual void SetFeedRate(double rate) = 0;
    // The height Retract goes to, millimetres.
    virtual void SetSafeZ(double z) = 0;
    virtual double GetSafeZ() = 0;
    // The tool for the moves that follow. Default: ignores it, true.
    virtual bool ToolChange(std::shared_ptr<CTool> tool);
    // A comment. Default: CommentText with the string's characters.
    virtual void Comment(std::string text);
    // A comment from a NUL-terminated UTF-8 text. Default: ignored, false.
    virtual bool CommentText(const char* text);
    // The program header: the stock box (millimetres), the stock under the
    // set-up's frame, and the start of the program. Defaults: ignored; true
    // from SetStock and Start.
    virtual void SetExtents(const Point& min, const Point& max);
    virtual bool SetStock(RigidTransform frame, std::shared_ptr<CStock> stock);
    virtual bool Start();
    // Whether the sink takes the program header at all.
    virtual bool WantsProgramHeader() = 0;
    // Whether the sink is a program being written (the G-code writer): the
    // set-up's output sends SetExtents, SetStock and Start only when it
    // answers true. Default: false.
    virtual bool IsOpen();

    // Replaces the arc by a chain of Feed calls on this sink: k + 1 points at
    // radius r (the XY distance from centre to end) and at the centre's
    // height, the first in the direction of start, the last at the angle of
    // end, with angular steps of at most acos((r - tolerance) / r) (1 radian
    // when r is not above the tolerance), so that no chord strays more than
    // the tolerance from the arc. Start and end at the same angle make a full
    // turn in either direction. Nothing is sent when start or end lies on the
    // centre in XY, or when a coordinate is not finite. tolerance is in the
    // units of the points; one that is not positive uses steps of 0.5 radian.
    void ArcAsLines(const Point& centre, const Point& start, const Point& end, bool ccw, double tolerance);
};

// The angle (radians; positive counter-clockwise) an arc turns through from
// the direction (ux, uy) to the direction (vx, vy), both seen from its
// centre, turning counter-clockwise when ccw: in (0, 2π] or [-2π, 0).
// Directions at one angle make a full turn, as a controller reads an arc
// back to its start.
double ArcSweepXY(double ux, double uy, double vx, double vy, bool ccw);
