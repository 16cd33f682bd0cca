#include "rivelto/relief_smoother.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/assert.h"
#include "rv/thread_pool.h"

namespace {

// Rows per band of a step run on the pool.
constexpr int kBandRows = 16;

// Scale of the neighbour and anchor forces.
constexpr double kStiffness = 10.0;
// The Verlet step: z' = (1 + damping) z − damping z_prev + force · weight · dt²/2.
constexpr double kCarry = 1.99;
constexpr double kDamping = 0.99;
constexpr double kStep = 0.0004;

// The force on c from the neighbours given (null where the grid ends), in
// the order left, down, right, up, and from its anchor; the one formula of
// ForceAt and ForceRows, so that both give the same bits.
inline double Force(SMData& c, const SMData* left, const SMData* down, const SMData* right, const SMData* up,
                    double release)
{
    if (c.IsFixed()) return 0.0;
    double force = 0.0;
    if (left) force += left->z - c.z;
    if (down) force += down->z - c.z;
    if (right) force += right->z - c.z;
    if (up) force += up->z - c.z;
    force *= kStiffness;
    if (c.anchored) force += (c.target - c.z) * release * kStiffness;
    c.force = force;
    return force;
}

inline double Integrate(SMData& c)
{
    if (c.IsFixed()) return 0.0;
    const double old = c.previousZ;
    c.previousZ = c.z;
    c.z = kCarry * c.z - kDamping * old + c.force * c.weight * kStep;
    return std::fabs(c.force * c.weight);
}

}  // namespace

ReliefSmoother::ReliefSmoother(int workers) : workers_(workers) {}

ReliefSmoother::~ReliefSmoother() = default;
ReliefSmoother::ReliefSmoother(ReliefSmoother&&) noexcept = default;
ReliefSmoother& ReliefSmoother::operator=(ReliefSmoother&&) noexcept = default;

void ReliefSmoother::ForRows(int count, const std::function<void(int, int)>& body) const
{
    if (pool_) pool_->ParallelFor(count, body, 0);
    else body(0, count);
}

void ReliefSmoother::Resize(int width, int height)
{
    coarse_ = CZData<SMData>();
    factor_ = 0;
    fine_.Init(width, height, SMData{});
}

bool ReliefSmoother::LoadRelief(const CGeometry& geometry)
{
    const auto* relief = dynamic_cast<const rvReliefModel*>(&geometry);
    if (!relief) return false;
    const std::shared_ptr<ReliefGrid> grid = relief->GetGrid();
    if (!grid) return false;
    Resize(grid->Width(), grid->Height());
    const double base = relief->GetBasePoint().z;
    for (int y = 0; y < grid->Height(); ++y) {
        const ReliefPoint* from = &grid->GetData(0, y);
        SMData* to = &fine_.GetData(0, y);
        for (int x = 0; x < grid->Width(); ++x) {
            const double z = static_cast<double>(from[x].z) + base;
            to[x].target = z;
            to[x].z = z;
            to[x].previousZ = z;
            to[x].anchored = true;
        }
    }
    return true;
}

void ReliefSmoother::SetStrength(int level)
{
    strength_ = std::clamp(level, 1, 99) / 100.0;
}

void ReliefSmoother::BuildCoarse(int factor)
{
    RV_ASSERT(factor >= 1);
    factor_ = factor;
    const int w = fine_.Width() / factor;
    const int h = fine_.Height() / factor;
    if (coarse_.Width() != w || coarse_.Height() != h) coarse_.Init(w, h, SMData{});
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const SMData& from = fine_.GetData(factor * i, factor * j);
            SMData& to = coarse_.GetData(i, j);
            to.z = from.z;
            to.previousZ = from.z;
            to.target = from.target;
            to.anchored = from.anchored;
            to.weight = 2.0;
        }
    }
}

void ReliefSmoother::ForceRows(int first, int end)
{
    const int w = coarse_.Width();
    const int h = coarse_.Height();
    if (w == 0) return;
    const double release = 1.0 - strength_;
    for (int y = first; y < end; ++y) {
        SMData* row = &coarse_.GetData(0, y);
        const SMData* below = y > 0 ? &coarse_.GetData(0, y - 1) : nullptr;
        const SMData* above = y + 1 < h ? &coarse_.GetData(0, y + 1) : nullptr;
        for (int x = 0; x < w; ++x) {
            Force(row[x], x > 0 ? row + x - 1 : nullptr, below ? below + x : nullptr, x + 1 < w ? row + x + 1 : nullptr,
                  above ? above + x : nullptr, release);
        }
    }
}

void ReliefSmoother::IntegrateRows(int first, int end)
{
    const int w = coarse_.Width();
    if (w == 0) return;
    for (int y = first; y < end; ++y) {
        SMData* row = &coarse_.GetData(0, y);
        for (int x = 0; x < w; ++x) Integrate(row[x]);
    }
}

double ReliefSmoother::ForceAt(int x, int y)
{
    SMData& c = coarse_.GetData(x, y);
    const int w = coarse_.Width();
    const int h = coarse_.Height();
    return Force(c, x > 0 ? &coarse_.GetData(x - 1, y) : nullptr, y > 0 ? &coarse_.GetData(x, y - 1) : nullptr,
                 x + 1 < w ? &coarse_.GetData(x + 1, y) : nullptr, y + 1 < h ? &coarse_.GetData(x, y + 1) : nullptr,
                 1.0 - strength_);
}

double ReliefSmoother::IntegrateAt(int x, int y)
{
    return Integrate(coarse_.GetData(x, y));
}

double ReliefSmoother::TotalForce()
{
    ForceRows(0, coarse_.Height());
    return 1.0;
}

double ReliefSmoother::IntegrateAll()
{
    double sum = 0.0;
    for (int y = 0; y < coarse_.Height(); ++y)
        for (int x = 0; x < coarse_.Width(); ++x) sum += IntegrateAt(x, y);
    return sum;
}

int ReliefSmoother::Iterate(int iterations, const std::function<bool(int)>& callback)
{
    const std::unique_ptr<rv::ThreadPool> pool =
        workers_ > 0 ? std::make_unique<rv::ThreadPool>(workers_) : std::make_unique<rv::ThreadPool>();
    // The pool is the smoother's while the steps run; the callback's calls
    // share it.
    struct Lend {
        rv::ThreadPool*& slot;
        ~Lend() { slot = nullptr; }
    } lend{pool_};
    pool_ = pool.get();
    // A step by bands of rows: first the forces of every band's first and
    // last rows, then each band on its own, the force of a row followed by
    // the move of the row below it, while that row's cells are still in the
    // cache. A row moves only once the forces that read its height are
    // computed: those of its band's rows beside it in the band's own order,
    // those of the neighbouring bands' edge rows in the first loop, which the
    // pool's wait separates from the second.
    const int rows = coarse_.Height();
    const int bands = (rows + kBandRows - 1) / kBandRows;
    const auto bandEdges = [this, rows](int first, int end) {
        for (int band = first; band < end; ++band) {
            const int top = band * kBandRows;
            const int last = std::min(rows, top + kBandRows) - 1;
            ForceRows(top, top + 1);
            if (last > top) ForceRows(last, last + 1);
        }
    };
    const auto bandSteps = [this, rows](int first, int end) {
        for (int band = first; band < end; ++band) {
            const int top = band * kBandRows;
            const int last = std::min(rows, top + kBandRows) - 1;
            for (int y = top + 1; y < last; ++y) {
                ForceRows(y, y + 1);
                IntegrateRows(y - 1, y);
            }
            IntegrateRows(std::max(top, last - 1), last + 1);
        }
    };
    int i = 0;
    for (; i < iterations; ++i) {
        if (!callback(i)) break;
        pool->ParallelFor(bands, bandEdges, 0);
        pool->ParallelFor(bands, bandSteps, 0);
    }
    pool_ = nullptr;
    pool->Finish(true);
    return i;
}

void ReliefSmoother::ResampleToFine()
{
    if (factor_ == 0) return;
    const int cw = coarse_.Width();
    const int ch = coarse_.Height();
    if (cw == 0 || ch == 0) return;
    const int f = factor_;
    // Each fine row is written by one call, from coarse heights nobody
    // changes meanwhile.
    ForRows(fine_.Height(), [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            const int cy = std::min(y / f, ch - 1);
            const int ny = cy < ch - 1 ? cy + 1 : cy;
            const double v = static_cast<double>(y % f) / f;
            for (int x = 0; x < fine_.Width(); ++x) {
                const int cx = std::min(x / f, cw - 1);
                const int nx = cx < cw - 1 ? cx + 1 : cx;
                const double u = static_cast<double>(x % f) / f;
                const double a = v * coarse_.GetData(cx, ny).z + (1 - v) * coarse_.GetData(cx, cy).z;
                const double b = v * coarse_.GetData(nx, ny).z + (1 - v) * coarse_.GetData(nx, cy).z;
                SMData& cell = fine_.GetData(x, y);
                cell.z = u * b + (1 - u) * a;
                cell.previousZ = cell.z;
            }
        }
    });
}

void ReliefSmoother::ResetVelocities()
{
    if (coarse_.Width() == 0) return;
    ForRows(coarse_.Height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            SMData* row = &coarse_.GetData(0, y);
            for (int x = 0; x < coarse_.Width(); ++x) row[x].previousZ = row[x].z;
        }
    });
}

bool ReliefSmoother::StoreRelief(CGeometry& geometry) const
{
    auto* relief = dynamic_cast<rvReliefModel*>(&geometry);
    if (!relief) return false;
    const std::shared_ptr<ReliefGrid> current = relief->GetGrid();
    if (!current || current->Width() != fine_.Width() || current->Height() != fine_.Height()) return false;
    // Every cell is written: a new grid of the same size, not a copy.
    auto grid = std::make_shared<ReliefGrid>(fine_.Width(), fine_.Height(), ReliefPoint{});
    const double base = relief->GetBasePoint().z;
    if (fine_.Width() > 0) {
        ForRows(fine_.Height(), [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                const SMData* from = &fine_.GetData(0, y);
                ReliefPoint* to = &grid->GetData(0, y);
                for (int x = 0; x < fine_.Width(); ++x) to[x].z = static_cast<float>(from[x].z - base);
            }
        });
    }
    return relief->ReplaceGrid(grid);
}

void ReliefSmoother::ToImage(ReliefPicture& picture) const
{
    const int w = fine_.Width();
    const int h = fine_.Height();
    ReliefPicture out(w, h);
    if (w > 0 && h > 0) {
        double lowest = fine_.GetData(0, 0).z;
        double highest = lowest;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                lowest = std::min(lowest, fine_.GetData(x, y).z);
                highest = std::max(highest, fine_.GetData(x, y).z);
            }
        const double scale = highest > lowest ? 255.0 / (highest - lowest) : 0.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto grey = static_cast<unsigned char>(
                    std::clamp((fine_.GetData(x, y).z - lowest) * scale, 0.0, 255.0));
                out.SetPixel(x, h - 1 - y, grey, grey, grey);
            }
    }
    picture = std::move(out);
}
