/*
 * Checks a triangle soup for faults that stop it from being a closed, consistently wound surface.
 * The facets are walked first, testing corners and normals and tallying edges in a hash map; the
 * edges are judged afterwards, since their counts are complete only after the last facet. Corners
 * match by exact float equality, so two that differ in the last bit count as different and leave
 * their edges open.
 */
#include "support/mesh_manifold.h"

#include <cmath>
#include <functional>
#include <unordered_map>
#include <sstream>
#include <tuple>
#include <utility>

namespace rivelto::test {

namespace {

using Corner = std::tuple<float, float, float>;

// A tuple brings the exact equality and the ordering that the edge keys need.
Corner CornerOf(const Pointf& p)
{
    return {p.x, p.y, p.z};
}

std::string CornerText(const Corner& c)
{
    // Nine significant digits tell any two floats apart: 0.1f prints as 0.100000001, so nearly
    // equal corners do not look the same in a message.
    std::ostringstream s;
    s.precision(9);
    s << "(" << std::get<0>(c) << ", " << std::get<1>(c) << ", " << std::get<2>(c) << ")";
    return s.str();
}

using EdgeKey = std::pair<Corner, Corner>;  // the lesser corner first

struct EdgeKeyHash {
    // Corner order changes the hash, so keys must be sorted before lookup. Hashing the float
    // values, not their bytes, gives 0.0 and -0.0 the same hash, as equality of the keys demands.
    std::size_t operator()(const EdgeKey& e) const
    {
        std::size_t h = 0;
        for (const float f : {std::get<0>(e.first), std::get<1>(e.first), std::get<2>(e.first),
                              std::get<0>(e.second), std::get<1>(e.second), std::get<2>(e.second)})
            h = h * 1000003u ^ std::hash<float>()(f);
        return h;
    }
};

// How the facets use one edge.
struct EdgeUse {
    int facets = 0;
    int balance = 0;  // +1 per facet that runs it from the lesser corner, -1 per facet that runs it back
};

}  // namespace

// The corners are taken in winding order: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives (0, 0, 1), and
// swapping two of them turns the normal round.
Pointf AdmeshNormal(const Pointf& a, const Pointf& b, const Pointf& c)
{
    // admesh 0.98: float differences from the first corner; of each
    // component's two products the first is rounded to float before the
    // second, in double, is subtracted; the component is stored as float.
    // Shorter than 1e-12: no normal.
    const float v1[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float v2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    // A product of two floats is exact in double, so rounding comes from the casts and the
    // subtraction. Moving or dropping a cast can change the normal of a thin facet.
    const auto d = [](float f) { return static_cast<double>(f); };
    const auto component = [&](int i, int j) {
        return static_cast<float>(static_cast<float>(d(v1[i]) * d(v2[j])) - d(v2[i]) * d(v1[j]));
    };
    const float n[3] = {component(1, 2), component(2, 0), component(0, 1)};
    const double length = std::sqrt(d(n[0]) * d(n[0]) + d(n[1]) * d(n[1]) + d(n[2]) * d(n[2]));
    if (length < 1e-12) return {0, 0, 0};
    return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length), static_cast<float>(n[2] / length)};
}

std::string MeshFaults::Text() const
{
    std::ostringstream s;
    s << "repeated corners " << repeatedCorners << ", flat " << flatFacets << ", normals against winding "
      << normalsAgainstWinding << ", open edges " << openEdges << ", edges of more than two facets " << overusedEdges
      << ", edges run one way by both facets " << unpairedEdges;
    if (!first.empty()) s << "; first: " << first;
    return s.str();
}

// An empty list yields no faults.
MeshFaults FindMeshFaults(const std::vector<CFace>& faces)
{
    MeshFaults faults;
    // Keeps the first message alone. Facet faults come before edge faults; which edge is named
    // first depends on the hash map's order.
    const auto note = [&faults](const std::string& what) {
        if (faults.first.empty()) faults.first = what;
    };
    std::unordered_map<EdgeKey, EdgeUse, EdgeKeyHash> edges;
    // A closed triangle mesh has 1.5 edges per facet, so a box of 12 facets has 18 and room is
    // made for 24.
    edges.reserve(2 * faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const CFace& f = faces[i];
        const Corner c[3] = {CornerOf(f.p1), CornerOf(f.p2), CornerOf(f.p3)};
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) {
            ++faults.repeatedCorners;
            note("facet " + std::to_string(i) + " repeats a corner at " + CornerText(c[0]));
            // Its edges are left out: corners p, p, q would run the edge p - q there and back and
            // make a sound edge look overused.
            continue;
        }
        const Pointf n = AdmeshNormal(f.p1, f.p2, f.p3);
        // A flat facet has no direction to compare, but its three corners differ, so its edges are
        // still counted below and its neighbours do not appear open.
        if (n.x == 0 && n.y == 0 && n.z == 0) {
            ++faults.flatFacets;
            note("facet " + std::to_string(i) + " is flat at " + CornerText(c[0]));
        } else if (std::fabs(n.x - f.normal.x) >= 0.001f || std::fabs(n.y - f.normal.y) >= 0.001f ||
                   std::fabs(n.z - f.normal.z) >= 0.001f) {
            ++faults.normalsAgainstWinding;
            note("facet " + std::to_string(i) + " at " + CornerText(c[0]) + " has a normal against its winding");
        }
        for (int k = 0; k < 3; ++k) {
            const Corner& a = c[k];
            const Corner& b = c[(k + 1) % 3];
            // Sorted, so that both facets of an edge reach the same entry, which starts at zero on
            // first use.
            EdgeUse& use = edges[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
            ++use.facets;
            use.balance += a < b ? 1 : -1;
        }
    }
    for (const auto& entry : edges) {
        const EdgeUse& use = entry.second;
        const auto where = [&entry] { return CornerText(entry.first.first) + " - " + CornerText(entry.first.second); };
        if (use.facets == 1) {
            ++faults.openEdges;
            note("open edge " + where());
        } else if (use.facets > 2) {
            ++faults.overusedEdges;
            // An edge counts under one fault at most; its direction is judged only when exactly
            // two facets share it. A balance of 0 means they run it opposite ways, 2 or -2 the
            // same way.
            note("edge " + where() + " of " + std::to_string(use.facets) + " facets");
        } else if (use.balance != 0) {
            ++faults.unpairedEdges;
            note("edge " + where() + " run one way by both its facets");
        }
    }
    return faults;
}

}  // namespace rivelto::test
