#pragma once
// PolylineOutput: the move sink that turns an operation's moves into float
// polylines for the 3-D view. It sorts the motion into cutting polylines
// (feeds and arcs, and the plunges and retracts that continue them) and
// rapid polylines (positioning moves). Consecutive moves of one kind extend
// one polyline; a change of kind starts a new polyline where the previous
// one ended; a plunge or retract extends whichever chain is open.
//
// Arcs are drawn as chains of feeds within 0.001 mm of the true arc, the
// tolerance of the time estimate and the simulation.
//
// Use: construct, SetSafeZ, Retract, then per operation its Output and
// TakePolylines. One thread at a time; millimetres.
#include <vector>

#include "camlib/moves_only_output.h"
#include "rv/pointf.h"
#include "rv/polylinef.h"

class PolylineOutput : public MovesOnlyOutput {
public:
    PolylineOutput() = default;

    // Empties both output lists, then moves the rapid and the cutting
    // polylines into them (polylines without points dropped, the others in
    // order) and closes both chains. The position and what is known of it
    // stay, so the next move of either kind starts a new polyline there.
    void TakePolylines(std::vector<CPolylinef>& rapidsOut, std::vector<CPolylinef>& cutsOut);

    void Retract() override;
    void Plunge(double z) override;
    void Rapid(const Point& target) override;
    void RapidXY(const Point& target) override;
    void RapidZ(double z) override;
    void Feed(const Point& target) override;
    // ArcAsLines with tolerance kArcTolerance.
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override;

    // Millimetres between a drawn arc and its chords.
    static constexpr double kArcTolerance = 0.001;

private:
    // Opens a new polyline in the list when the other chain was open or the
    // list is empty, starting at the pen when its position is known, and
    // makes this chain the open one.
    void BeginRapid();
    void BeginCut();
    void Begin(std::vector<CPolylinef>& list, bool& thisOpen, bool& otherOpen);
    // A vertical move (plunge or retract) to height z: extends the open
    // chain, if any.
    void MoveZ(double z);

    std::vector<CPolylinef> rapids_;
    std::vector<CPolylinef> cuts_;
    Pointf pen_;
    bool rapidOpen_ = false;
    bool cutOpen_ = false;
    bool xyKnown_ = false;
    bool zKnown_ = false;
};
