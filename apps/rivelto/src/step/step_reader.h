#pragma once
// Parts from STEP files: every solid that Open CASCADE reads from the file
// is meshed and becomes one polygon object, holding the solid's triangles
// (facing out of the solid) and the polylines of its faces' edges, placed
// where the file puts the solid. Coordinates are taken as millimetres (the
// reader's default unit); no units question is asked. Shells, faces and
// wires that belong to no solid are left out.
//
// Open CASCADE is included by the .cpp files of this folder only.
#include <memory>
#include <string>

class CPolygonModel2;

// The meshing parameters of every shape read.
inline constexpr double kStepLinearDeflection = 0.0025;  // mm, chord to surface
inline constexpr double kStepAngularDeflection = 0.5;    // radians between neighbouring normals

// Reads the STEP file at path (UTF-8) and adds one object per solid to the
// model. The caller judges the outcome by the model alone: every failure
// (no file, not STEP, nothing transferred, no solid, no triangulation, an
// Open CASCADE exception, an access violation inside Open CASCADE on a
// damaged file) leaves it empty and is logged. Every Open CASCADE call runs
// under its signal guard (step/occt_signals.h).
void ReadStep(const std::string& path, CPolygonModel2& model);

// ReadStep into a new model; null when it stays empty (the message is then
// kNoGeometryMessage of rivelto/msf_model.h: "The file contained no
// geometry").
std::shared_ptr<CPolygonModel2> LoadStepModel(const std::string& path);
