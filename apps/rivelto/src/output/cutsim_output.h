#pragma once
// CCutsimOutput: the move sink that simulates the cut. It keeps the tool's
// position, turns every move it receives into a straight sweep of the
// current cutter through a height field of the stock (cutsim_engine), and
// on request hands back a triangle mesh of the machined stock. Rates,
// spindle speeds, comments and move kinds do not matter to it: a rapid
// through the stock cuts like a feed.
//
// Units: the stock box, the moves and the tools' sizes in the units given
// at construction (1 millimetres, 0 inches); each tool is converted from its
// own units.
//
// Sweeps are gathered into runs and applied together, by bands of rows on a
// pool of worker threads, before anything reads the grid (GetEngine,
// Render) and before a tool change; the grid comes out as if each sweep had
// been applied on its own, in order.
//
// One thread constructs, drives, renders and destroys an output.
#include <memory>
#include <vector>

#include "camlib/moves_only_output.h"
#include "output/cutsim_engine.h"
#include "rv/point.h"

namespace rv {
class ThreadPool;
}

class CCutsimOutput : public MovesOnlyOutput {
public:
    // A square grid over the stock box from stockMin to stockMax: 4096 cells
    // across the longer side, halved up to three times while a cell is not
    // above 0.049 mm (0.049 / 25.4 in inches); cells beyond the stock's
    // shorter side start cut through. Every cell starts at the stock's top;
    // the safe height is top + 2 (top - bottom); the position is (0, 0, top)
    // and the first move only sets it. `threads`: workers that apply the
    // sweeps; 0 one per hardware thread, 1 the calling thread alone.
    CCutsimOutput(const Point& stockMin, const Point& stockMax, int units, int threads = 0);
    ~CCutsimOutput() override;

    void Retract() override;
    void Plunge(double z) override;
    void Rapid(const Point& target) override;
    void RapidXY(const Point& target) override;
    void RapidZ(double z) override;
    void Feed(const Point& target) override;
    // As feeds within 0.001 of the arc.
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override;
    // One full turn about the X axis in 100 sweeps, whatever the angle.
    void RotaryMove(double angle) override;
    // The cutter of the following moves, converted to the output's units:
    // ball, flat or bull nose by the tool's corner, with its taper when its
    // angle is above 0. An empty tool (an operation without one) answers
    // false and leaves no cutter: the following moves cut nothing until a
    // tool comes.
    bool ToolChange(std::shared_ptr<CTool> tool) override;

    // Sets the open flag and makes the next move only set the position.
    void Open();
    // Does nothing; the destructor calls it when open.
    void Close();

    // Appends the reduced mesh of the machined stock to out (the caller
    // passes an empty one). True even when the mesh could not be built.
    bool Render(std::vector<tri>& out);
    // Applies the sweeps gathered so far.
    void Flush();
    // The engine, after Flush: for reading the grid.
    cutsim_engine& GetEngine();

private:
    // Sweeps from the position to target (unless this is the first move),
    // then moves there.
    void MoveTo(const Point& target);

    bool open_ = false;
    bool firstMove_ = true;
    Point position_;
    int units_;
    cutsim_engine engine_;
    std::unique_ptr<rv::ThreadPool> pool_;  // null: the calling thread
    std::vector<cutsim_sweep> pending_;
};
