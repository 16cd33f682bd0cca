#pragma once
// ReliefSmoother: the working object of one smoothing of a relief. Every cell
// is a damped unit mass pulled toward its four neighbours and held back
// toward its starting height by a spring whose stiffness falls as the
// strength rises. Heights are world heights (mm, base z included) while they
// are smoothed, and relative to the base again when stored.
//
// One step (a damped Verlet step, time step 0.02, damping 0.99) computes the
// force of every cell from the heights of the last step, then moves every
// cell. A cell's force reads its neighbours' heights, so a row moves only
// once the forces of the rows beside it are computed. Iterate runs a step by
// bands of rows on the workers of a thread pool, each band in one go (the
// force of a row, then the move of the row below it) after the forces of
// the bands' edge rows; the result does not depend on the number of workers
// and is that of the two whole passes.
//
// The relaxed grid is the coarse grid, the fine grid reduced by a factor;
// ResampleToFine interpolates it back. Factor 1 relaxes the fine grid itself.
#include <functional>
#include <memory>

namespace rv {
class ThreadPool;
}

#include "camlib/z_data.h"

class CGeometry;
class ReliefPicture;
class rvReliefModel;

// One smoothing cell.
struct SMData {
    double z = 0.0;          // current height
    double previousZ = 0.0;  // height one step earlier (the velocity)
    double force = 0.0;      // from the last force pass
    double target = 0.0;     // starting height the cell is pulled back to
    double weight = 2.0;     // mobility; 0 fixes the cell
    double spare = 0.0;      // kept with the cell, not read by the smoothing
    bool anchored = false;   // the pull back to target applies

    bool IsFixed() const { return weight == 0.0; }
    // Weight 0, or 2 when cleared.
    void SetFixed(bool fixed) { weight = fixed ? 0.0 : 2.0; }
};

class ReliefSmoother {
public:
    // workers: the threads of each step's passes; 0 for one per hardware
    // thread (at least 2). Empty grids, factor 0, strength 0.5.
    explicit ReliefSmoother(int workers = 0);
    ~ReliefSmoother();
    ReliefSmoother(ReliefSmoother&&) noexcept;
    ReliefSmoother& operator=(ReliefSmoother&&) noexcept;

    // The coarse grid emptied, factor 0; a fine grid of width × height cells
    // of weight 2 and height 0.
    void Resize(int width, int height);
    // False unless geometry is a relief; else the relief's size, and in
    // every cell target = z = previous z = the cell's world height, anchored.
    bool LoadRelief(const CGeometry& geometry);
    // strength = clamp(level, 1, 99) / 100.
    void SetStrength(int level);
    int GetStrengthPercent() const { return static_cast<int>(100 * strength_); }
    // The coarse grid: (fine width / factor) × (fine height / factor) cells,
    // cell (i, j) a copy of fine cell (factor·i, factor·j) with velocity 0
    // and weight 2. factor ≥ 1 (asserted).
    void BuildCoarse(int factor);

    // Runs steps 0, 1, … iterations − 1, calling callback(i) before step i
    // and stopping when it returns false; the steps run on a thread pool
    // started for the call, which ResampleToFine, ResetVelocities and
    // StoreRelief called from the callback share too. Returns the number of
    // steps run. An exception thrown by the callback or a pass passes through
    // once the pool stopped.
    int Iterate(int iterations, const std::function<bool(int)>& callback);

    // One pass over coarse rows [first, end), every column.
    void ForceRows(int first, int end);
    void IntegrateRows(int first, int end);
    // One coarse cell. ForceAt: 10 × (sum over the neighbours inside the grid
    // of (neighbour z − z)), plus, when anchored, 10 × (1 − strength) ×
    // (target − z); stored and returned (a fixed cell: nothing, 0).
    // IntegrateAt: z = 1.99 z − 0.99 previous z + force × weight × 0.0004,
    // the old z becoming previous z; returns |force × weight| (a fixed cell:
    // no move, 0). Both throw rv::Exception outside the grid.
    double ForceAt(int x, int y);
    double IntegrateAt(int x, int y);
    // The two passes over the whole coarse grid on the calling thread:
    // TotalForce returns 1, IntegrateAll the sum of IntegrateAt's results.
    double TotalForce();
    double IntegrateAll();

    // Fine z (and previous z) from the coarse grid, bilinear; a copy for
    // factor 1; nothing while there is no coarse grid.
    void ResampleToFine();
    // previous z = z in every coarse cell: the next step starts at rest.
    void ResetVelocities();
    // Installs the fine heights, less the relief's base z, as a new grid of
    // the relief (rvReliefModel::ReplaceGrid). False, with the relief
    // untouched, unless geometry is a relief of the fine grid's size.
    bool StoreRelief(CGeometry& geometry) const;
    // A grey picture of the fine heights: the lowest black, the highest 255,
    // the grid's last row on top; all black for a flat grid.
    void ToImage(ReliefPicture& picture) const;

    const CZData<SMData>& Fine() const { return fine_; }
    const CZData<SMData>& Coarse() const { return coarse_; }
    int Factor() const { return factor_; }

private:
    // body(first, end) over [0, count), on the pool while Iterate runs, on
    // the calling thread otherwise.
    void ForRows(int count, const std::function<void(int, int)>& body) const;

    int workers_;
    rv::ThreadPool* pool_ = nullptr;  // Iterate's pool while it runs
    CZData<SMData> fine_;
    CZData<SMData> coarse_;
    int factor_ = 0;
    double strength_ = 0.5;
};
