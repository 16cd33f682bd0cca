#pragma once
// The steps of the STEP reader (step_reader.h), named for the reader and its
// tests. The Open CASCADE classes are only declared here; their headers are
// included by the .cpp files that use them.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "rv/face.h"
#include "rv/polylinef.h"

#include "step/step_reader.h"

class CPolygonModel2;
class TopoDS_Edge;
class TopoDS_Face;
class TopoDS_Solid;
class TopTools_HSequenceOfShape;
namespace opencascade {
template <class T>
class handle;
}

// Reads the file with a STEP reader and transfers every root, appending the
// shapes made to `shapes`. Returns the reader's status when reading did not
// succeed (IFSelect_ReturnStatus: 0 void, 2 error, 3 fail, 4 stop), 0 when
// nothing was transferred, 1 when shapes were appended. Logs the reader's
// load and transfer checks through Open CASCADE's messenger. `solids`, when
// given, receives the count of the file's solids and the load report as
// ReadStep gives them (step_reader.h), every solid a transfer gave counted
// as brought in.
int StepTransferRoots(const std::string& path, const opencascade::handle<TopTools_HSequenceOfShape>& shapes,
                      StepSolidCount* solids = nullptr);

// Meshes all shapes at once (kStepLinearDeflection, kStepAngularDeflection,
// not relative) and adds each solid in them (StepAddSolid), shape by shape.
// In parallel, Open CASCADE discretises the edges on its own threads, then
// the faces are triangulated one at a time on rv::CurrentThreadPool(); each
// face's triangles are the same as on one thread, since a face is meshed
// from its discretised edges alone. A face that cannot be meshed is left
// without triangles. From the first call on, the C library keeps freed
// memory for reuse (blocks up to 1 MiB from its heaps, up to 32 MiB free at
// a heap's top) instead of giving it back to the system at once, since the
// threads otherwise wait on each other's page faults.
// Returns how many distinct solids (by their shared geometry,
// TopoDS_Shape::TShape, whatever their placements) became objects.
// `made`, when given, receives the TShape of every solid that became an
// object.
std::size_t StepMeshShapes(const opencascade::handle<TopTools_HSequenceOfShape>& shapes, CPolygonModel2& model,
                           bool inParallel = true, std::set<const void*>* made = nullptr);

// Adds the meshed solid as one object of kind 0: the triangles of all its
// faces (StepReadFace), the edge polylines of every face (StepGetEdge; an
// edge of two faces is taken for each), closed when the ends lie within
// 1e-8, then CheckModel and RebuildEdges with force. False, adding nothing,
// when no face has a triangulation. In parallel, the faces are read on
// rv::CurrentThreadPool() and joined in the solid's order: the same object
// as on one thread.
bool StepAddSolid(const TopoDS_Solid& solid, CPolygonModel2& model, bool inParallel = true);

// Appends the face's triangles, their nodes placed by the face's location:
// each triangle wound so that it faces out of the solid (the node order of
// the triangulation, reversed for a face of reversed orientation, and again
// for a mirroring location) with its unit right-hand normal (zero for a
// triangle of no area). False when the face has no triangulation.
bool StepReadFace(const TopoDS_Face& face, std::vector<CFace>& triangles);

// The polyline of the edge on the face's triangulation, placed by the face's
// location; empty when the face has no triangulation or the edge no polygon
// on it.
CPolylinef StepGetEdge(const TopoDS_Face& face, const TopoDS_Edge& edge);
