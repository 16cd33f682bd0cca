#include "camlib/arc_fit_toolpath.h"

#include <algorithm>
#include <utility>

#include "camlib/arc_centre_on_bisector.h"
#include "camlib/move.h"
#include "camlib/path_linker.h"
#include "camlib/toolpath_tuning.h"
#include "rv/arc_fit.h"
#include "rv/assert.h"
#include "rv/polyline.h"

namespace {

// A stretch [first, last] of the pass, both included; an arc run carries
// its fitted circle.
struct PassRun {
    int first;
    int last;
    bool arc;
    FittedArc fit;
};

bool Better(const FittedArc& candidate, const FittedArc& best)
{
    const int covers = candidate.endIndex - candidate.startIndex;
    const int bestCovers = best.endIndex - best.startIndex;
    return covers > bestCovers || (covers == bestCovers && candidate.rms < best.rms);
}

void AddArcMoves(std::vector<std::shared_ptr<CMove>>& moves, const CPolyline& pass, const PassRun& run,
                 double arcTolerance)
{
    // Level within the fitter's z tolerance: cut at the first point's height.
    const double z = pass[run.first].z;
    const Point centre(run.fit.centre, z);
    const Point start(run.fit.start, z);
    const Point end(run.fit.end, z);
    if (start.DistanceXY(pass[run.first]) > 1e-8) moves.push_back(std::make_shared<CMultiLinearMove>(Pointf(start)));
    if (start.DistanceXY(end) < arcTolerance) {
        const Point opposite = centre * 2.0 - start;
        moves.push_back(std::make_shared<CArcMoveXY>(Pointf(start), Pointf(opposite), Pointf(centre), run.fit.ccw));
        moves.push_back(std::make_shared<CArcMoveXY>(Pointf(opposite), Pointf(end), Pointf(centre), run.fit.ccw));
    } else {
        moves.push_back(std::make_shared<CArcMoveXY>(Pointf(start), Pointf(end), Pointf(centre), run.fit.ccw));
    }
}

void AddStraightMoves(std::vector<std::shared_ptr<CMove>>& moves, const CPolyline& pass, const PassRun& run,
                      double reduceTolerance)
{
    CPolyline stretch;
    stretch.points_.assign(pass.points_.begin() + run.first, pass.points_.begin() + run.last + 1);
    stretch.Reduce(reduceTolerance);
    if (stretch.Size() > 0) moves.push_back(std::make_shared<CMultiLinearMove>(stretch));
}

}  // namespace

std::vector<std::shared_ptr<CMove>> FitArcMoves(const CPolyline& pass, double tolerance, double arcTolerance,
                                                double epsilon, double scaleLength)
{
    std::vector<std::shared_ptr<CMove>> moves;
    const int n = pass.Size();
    if (n < 2) return moves;

    const int minPoints = GetArcFitMinPoints();
    const ArcFitter fitter(arcTolerance, epsilon, minPoints, scaleLength * GetArcFitMinRadiusFactor(),
                           scaleLength * GetArcFitMaxRadiusFactor(), scaleLength * GetArcFitMinLengthFactor(),
                           GetArcFitMinSweepDegrees());

    // A controller wants an arc's ends at one radius: a found arc whose
    // centre cannot be put on the bisector of its ends with its points
    // still within the tolerance is passed over as if it had not been found.
    FittedArc best{}, bestCut{};
    bool found = false;
    const auto consider = [&](const FittedArc& g) {
        FittedArc cut = g;
        if (!CentreArcOnBisector(pass, arcTolerance, cut) || (found && !Better(g, best))) return;
        best = g;
        bestCut = cut;
        found = true;
    };

    std::vector<PassRun> runs;
    int k = 0;       // where the stretch not yet cut begins
    int search = 0;  // where the next search for an arc begins
    FittedArc first{};
    while (fitter.Fit(pass, search, first)) {
        const int limit = std::min(first.endIndex, first.startIndex + minPoints);
        found = false;
        consider(first);
        for (int i = first.startIndex + 1; i <= limit; ++i) {
            FittedArc g{};
            // Nothing from i means nothing from any later start either.
            if (!fitter.Fit(pass, i, g) || g.startIndex > limit) break;
            consider(g);
        }
        if (!found) {
            // Every start up to limit has been tried.
            search = limit + 1;
            continue;
        }
        if (best.startIndex != k) runs.push_back(PassRun{k, best.startIndex, false, {}});
        runs.push_back(PassRun{best.startIndex, best.endIndex, true, bestCut});
        // Every arc covers at least minPoints points, so k moves on.
        RV_ASSERT(best.endIndex > k);
        k = search = best.endIndex;
    }
    if (k < n - 1) runs.push_back(runs.empty() ? PassRun{0, n - 1, false, {}} : PassRun{k + 1, n - 1, false, {}});

    const double reduceTolerance = tolerance * GetReduceToleranceFactor();
    for (const PassRun& run : runs) {
        if (run.arc)
            AddArcMoves(moves, pass, run, arcTolerance);
        else
            AddStraightMoves(moves, pass, run, reduceTolerance);
    }
    return moves;
}

void FitArcs(const CPolyline& pass, double tolerance, double arcTolerance, double epsilon, double scaleLength,
             PathLinker& linker)
{
    std::vector<std::shared_ptr<CMove>> moves = FitArcMoves(pass, tolerance, arcTolerance, epsilon, scaleLength);
    if (!moves.empty()) linker.AddMoves(moves, pass.First(), pass.Last());
}

void ArcFitSettings::AddPath(const CPolyline& pass) const
{
    RV_ASSERT(linker_ != nullptr);
    if (enabled_)
        FitArcs(pass, tolerance_, arcTolerance_, epsilon_, scaleLength_, *linker_);
    else
        linker_->AddPolyline(pass);
}
