#pragma once
// The vertices of DXF polylines, walked alike by the reader and by the
// check of how far an entity reaches.
#include "rv/dxf_reader.h"

#include <vector>

namespace rv::dxf {

// One vertex of an LWPOLYLINE with the groups it gave.
struct LightweightVertex {
    double x = 0, y = 0;
    bool hasX = false, hasY = false;  // its group 10, its group 20
    double bulge = 0;
    const DxfGroup* bulgeGroup = nullptr;  // its group 42; null when it gives none
};

// The vertices of the LWPOLYLINE whose groups stand at the front of
// `groups` (up to the next group 0), in the order of the file, whatever the
// order in which each vertex gives its own groups: a vertex is a run of the
// vertex groups (10, 20, 40, 41, 42, 91) that holds each code at most once,
// and a code it already holds begins the next one. A vertex that lacks its
// 10 or its 20 says so (hasX, hasY): whenever the file holds more of one
// than of the other, one vertex does. (Where a vertex lacks its 10 and a
// later one its 20, their groups make one vertex; the count of the
// polyline's group 90 tells.) A vertex's optional groups (widths, bulge)
// belong to the coordinates before them, as the format writes them.
std::vector<LightweightVertex> LightweightVertices(const DxfGroupQueue& groups);

// What the entity at the front of the queue is to a classic POLYLINE whose
// own groups, and the vertices before, have been taken.
enum class SequencePart {
    kVertex,   // 0 VERTEX
    kEnd,      // 0 SEQEND, which ends the polyline
    kDamaged,  // an entity of another type (not POLYLINE) with a VERTEX or SEQEND after it: a vertex whose type name is damaged
    kAfter,    // anything else, or nothing: what follows a polyline that ended without its SEQEND (one whose SEQEND is damaged)
};
SequencePart NextSequencePart(const DxfGroupQueue& groups);

// A type name as a message shows it: control bytes and bytes beyond ASCII
// as \xNN, at most 40 characters.
std::wstring ShownName(const std::string& name);

}  // namespace rv::dxf
