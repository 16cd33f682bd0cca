#pragma once
// Arc fitting of toolpaths: runs of a pass's points that lie on one circle
// in XY become circular moves (CArcMoveXY), the stretches between them feed
// moves through the reduced points. A pass written so is shorter and cuts
// more smoothly than many short segments.
//
// An arc is fitted only where its points are level: the fitter's z
// tolerance (epsilon) bounds how far their heights may differ, and the arc
// is cut at the height of its first point. A pass that climbs or descends
// along a circle (a helix) therefore stays a chain of feed moves and is
// never flattened.
//
// Lengths are millimetres.
#include <memory>
#include <vector>

class CMove;
class CPolyline;
class PathLinker;

// The moves of one pass: feed moves for the straight stretches (reduced
// with tolerance × GetReduceToleranceFactor()) and arc moves for every run
// of at least GetArcFitMinPoints() points on a circle within arcTolerance,
// level within epsilon, of radius scaleLength × [GetArcFitMinRadiusFactor(),
// GetArcFitMaxRadiusFactor()], at least scaleLength × GetArcFitMinLengthFactor()
// long and sweeping at least GetArcFitMinSweepDegrees(). Of the arcs that
// start within the first GetArcFitMinPoints() points of one found, the one
// covering most points wins (the smaller deviation among equals). Each
// arc is cut about a centre on the bisector of its ends, so that both lie
// at one radius (CentreArcOnBisector); an arc whose points do not all stay
// within arcTolerance of such a circle is passed over as if not found, and
// where no arc is left the run is cut straight. An arc whose ends
// lie closer than arcTolerance (a full circle) becomes two half circles
// through the point opposite its start. Empty for fewer than 2 points.
std::vector<std::shared_ptr<CMove>> FitArcMoves(const CPolyline& pass, double tolerance, double arcTolerance,
                                                double epsilon, double scaleLength);

// FitArcMoves, handed to the linker as one piece from the pass's first to
// its last point; nothing when there are no moves.
void FitArcs(const CPolyline& pass, double tolerance, double arcTolerance, double epsilon, double scaleLength,
             PathLinker& linker);

// What an operation that fits arcs keeps beside its linker.
class ArcFitSettings {
public:
    // The operations pass their tolerance, their arc tolerance, 1e-8 and
    // the cutter's largest radius. linker (not owned) must outlive the
    // settings' use.
    ArcFitSettings(double tolerance, double arcTolerance, double epsilon, double scaleLength, PathLinker* linker)
        : tolerance_(tolerance),
          arcTolerance_(arcTolerance),
          epsilon_(epsilon),
          scaleLength_(scaleLength),
          linker_(linker)
    {
    }

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    // Hands the pass to the linker: arcs fitted when enabled (a pass of
    // fewer than 2 points is then dropped), the pass as it is otherwise.
    void AddPath(const CPolyline& pass) const;

private:
    double tolerance_;
    double arcTolerance_;
    double epsilon_;
    double scaleLength_;
    PathLinker* linker_;
    bool enabled_ = true;
};
