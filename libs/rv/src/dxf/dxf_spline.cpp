// SPLINE: a rational B-spline sampled evenly in its knot range.
#include "rv/dxf_reader.h"

#include "dxf/dxf_numbers.h"

#include <algorithm>
#include <cmath>

namespace {

struct SplineData {
    int flags = 0;
    int degree = 0;
    int knotCount = 0;
    int controlCount = 0;
    int fitCount = 0;
    std::vector<double> knots, weights;
    std::vector<double> controlX, controlY;
    std::vector<double> fitX, fitY, fitZ;
};

// The rational spline at t; false when no weighted basis value is non-zero
// (t outside every half-open knot interval, so also at the last knot) or the
// result is not finite.
//
// The basis is the Cox–de Boor recursion: N(i, 0) = 1 when
// k_i <= t < k_(i+1), N(i, p) = L·N(i, p−1) + R·N(i+1, p−1) for
// i < knots − p − 1 (0 beyond), with L = (t − k_i)/(k_(i+p) − k_i) and
// R = (k_(i+p+1) − t)/(k_(i+p+1) − k_(i+1)), a fraction with a zero numerator
// or denominator counting as 0. Only the d + 1 values that can be non-zero
// at t, those of the interval's index s down to s − d, are computed; they
// are the same numbers the whole recursion gives.
bool EvaluateNurbs(const SplineData& s, double t, std::vector<double>& basis, Point& out)
{
    const std::vector<double>& k = s.knots;
    const int n = static_cast<int>(k.size());
    const int span = static_cast<int>(std::upper_bound(k.begin(), k.end(), t) - k.begin()) - 1;
    if (span < 0 || span >= n - 1) return false;
    const int d = s.degree;
    const auto fraction = [](double num, double den) { return num == 0.0 || den == 0.0 ? 0.0 : num / den; };

    // basis[m] is N(span − d + m, p); basis[d + 1] stays 0.
    basis.assign(static_cast<std::size_t>(d) + 2, 0.0);
    basis[static_cast<std::size_t>(d)] = 1.0;
    for (int p = 1; p <= d && p + 1 < n; ++p)
        for (int m = 0; m <= d; ++m) {
            const int i = span - d + m;
            double& value = basis[static_cast<std::size_t>(m)];
            if (i < 0 || i >= n - p - 1) {
                value = 0.0;
                continue;
            }
            const double left = fraction(t - k[i], k[i + p] - k[i]);
            const double right = fraction(k[i + p + 1] - t, k[i + p + 1] - k[i + 1]);
            value = left * value + right * basis[static_cast<std::size_t>(m) + 1];
        }

    double sum = 0.0, x = 0.0, y = 0.0;
    const int controls = static_cast<int>(s.controlX.size());
    for (int m = 0; m <= d; ++m) {
        const int j = span - d + m;
        if (j < 0 || j >= controls) continue;
        const double w = s.weights[static_cast<std::size_t>(j)] * basis[static_cast<std::size_t>(m)];
        sum += w;
        x += w * s.controlX[static_cast<std::size_t>(j)];
        y += w * s.controlY[static_cast<std::size_t>(j)];
    }
    if (sum == 0.0) return false;
    out = Point(x / sum, y / sum, 0.0);
    return IsFiniteXY(out);
}

// The last d knots all equal (or at most d + 1 knots): the curve ends at its
// last control point.
bool ClampedEnd(const std::vector<double>& knots, int degree)
{
    if (static_cast<int>(knots.size()) <= degree + 1) return true;
    for (int k = 1; k < degree; ++k)
        if (knots[knots.size() - k] != knots[knots.size() - k - 1]) return false;
    return true;
}

}  // namespace

std::size_t DxfReader::SplineSampleCost(int degree)
{
    const std::size_t d = static_cast<std::size_t>(std::clamp(degree, 0, kMaxSplineDegree));
    return std::max<std::size_t>(1, ((d + 1) * (d + 1) + 15) / 16);
}

bool DxfReader::ReadSpline(DxfGroupQueue& groups, DxfBlock& block)
{
    SplineData s;
    // The entity's groups up to the next group 0, which stays for the caller.
    // The data groups follow the subclass marker "AcDbSpline"; their codes do
    // not occur before it, so the marker itself is not needed.
    while (!groups.empty() && groups.front().code != 0) {
        const DxfGroup& g = groups.front();
        const double v = rv::dxf::ParseDouble(g.text);
        switch (g.code) {
        case 8: block.layer = g.text; break;
        case 70: s.flags = rv::dxf::FlagBits(g.value); break;
        case 71: s.degree = rv::dxf::ParseInt(g.text); break;
        case 72: s.knotCount = rv::dxf::ParseInt(g.text); break;
        case 73: s.controlCount = rv::dxf::ParseInt(g.text); break;
        case 74: s.fitCount = rv::dxf::ParseInt(g.text); break;
        case 10: s.controlX.push_back(v); break;
        case 20: s.controlY.push_back(v); break;
        case 40: s.knots.push_back(v); break;
        case 41: s.weights.push_back(v); break;
        case 11: s.fitX.push_back(v); break;
        case 21: s.fitY.push_back(v); break;
        case 31: s.fitZ.push_back(v); break;
        default: break;  // normal (210-230) and tolerances (42-44): not used
        }
        groups.pop_front();
    }
    if (groups.empty()) return false;  // the file ends inside the spline

    if (s.controlX.size() != s.controlY.size()) {
        AddEntityError("Number of X and Y values differ");
        return false;
    }
    if (static_cast<std::size_t>(s.fitCount) != s.fitX.size() || s.fitX.size() != s.fitY.size()) {
        AddEntityError("Incorrect number of fit points");
        return false;
    }
    if (static_cast<std::size_t>(s.knotCount) != s.knots.size() || (!s.controlX.empty() && s.knots.size() < 2)) {
        AddEntityError("Incorrect number of knot points");
        return false;
    }
    if (static_cast<std::size_t>(s.controlCount) != s.controlX.size()) {
        AddEntityError("Incorrect number of control points");
        return false;
    }
    if (!s.controlX.empty() && (s.degree < 0 || s.degree > kMaxSplineDegree)) {
        AddEntityError("Spline degree out of range");
        return false;
    }
    if (s.weights.size() != s.controlX.size()) s.weights.assign(s.controlX.size(), 1.0);
    s.degree = std::clamp(s.degree, 0, static_cast<int>(s.knots.size()));

    const std::size_t samples = std::max<std::size_t>(350, 20 * s.controlX.size());
    // At most one point per sample, or per fit point, and the closing one;
    // a sample of a high degree counts as the work it takes.
    const std::size_t most =
        s.controlX.empty() ? s.fitX.size() + 1 : (samples + 1) * SplineSampleCost(s.degree) + 1;
    if (!TakePoints(most)) return false;
    CPolyline curve;
    if (s.controlX.empty()) {
        // Only fit points: they lie on the curve.
        for (std::size_t i = 0; i < s.fitX.size(); ++i) curve.Add(s.fitX[i], s.fitY[i], 0.0);
    } else {
        const double k0 = s.knots.front(), kLast = s.knots.back();
        curve.Reserve(static_cast<int>(samples + 1));
        for (std::size_t k = 0; k <= samples; ++k) {
            const double t = k0 + (kLast - k0) * static_cast<double>(k) / static_cast<double>(samples);
            Point p;
            if (EvaluateNurbs(s, t, basis_, p)) {
                curve.Add(p);
            } else if (k == 0) {
                // At the ends of the knot range every half-open interval may
                // be empty or carry no control point: the curve's limit there
                // is its first or last control point.
                curve.Add(s.controlX.front(), s.controlY.front(), 0.0);
            } else if (k == samples) {
                curve.Add(s.controlX.back(), s.controlY.back(), 0.0);
            }
        }
        if (ClampedEnd(s.knots, s.degree) && curve.Size() > 0)
            curve.Last() = Point(s.controlX.back(), s.controlY.back(), 0.0);
    }
    if ((s.flags & 1) && curve.Size() > 0 && curve.First() != curve.Last()) curve.Add(curve.First());
    block.polylines.push_back(std::move(curve));
    return true;
}
