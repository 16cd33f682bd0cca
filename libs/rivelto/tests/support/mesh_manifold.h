#pragma once
// A triangle soup looked at as an STL reader sees it: corners in single
// precision, an edge known by its two corners' coordinates alone. What a
// closed, 2-manifold, consistently wound solid must not have, counted in
// one pass (no checker program needed), with the normal computed the way
// admesh computes it (float differences of the corners, their cross product
// in double, made unit), so that a facet counted as sound here is one that
// admesh's repair leaves alone.
#include <string>
#include <vector>

#include "rv/face.h"

namespace rivelto::test {

struct MeshFaults {
    int repeatedCorners = 0;   // facets with two equal corners (admesh's degenerate facets)
    int flatFacets = 0;        // facets whose winding gives no normal (zero area)
    int normalsAgainstWinding = 0;  // stored normal not within 0.001 of the winding's, per component
    int openEdges = 0;         // edges of one facet
    int overusedEdges = 0;     // edges of more than two facets
    int unpairedEdges = 0;     // edges of two facets that run them the same way
    std::string first;         // the first fault found, with its place

    bool None() const
    {
        return repeatedCorners + flatFacets + normalsAgainstWinding + openEdges + overusedEdges + unpairedEdges == 0;
    }
    // "repeated corners 0, flat 2, ..." and the first fault.
    std::string Text() const;
};

MeshFaults FindMeshFaults(const std::vector<CFace>& faces);

// The unit normal admesh computes for the corners a, b, c; zero when the
// cross product is shorter than admesh's least length.
Pointf AdmeshNormal(const Pointf& a, const Pointf& b, const Pointf& c);

}  // namespace rivelto::test
