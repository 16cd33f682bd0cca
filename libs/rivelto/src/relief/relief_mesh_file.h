#pragma once
// The mesh files of the relief writers: the writer chosen by the file's
// extension, opened and closed with the messages the user sees.
#include <memory>
#include <string>

#include "rv/point.h"

namespace rv {
class FileWriter3d;
}

// The writer for path's extension (UTF-8, any letter case: "stl" or
// "dxf"), opened; null with message "Couldn't open file for writing" when
// the file cannot be created, null with message untouched for another
// extension.
std::shared_ptr<rv::FileWriter3d> OpenReliefMeshFile(const std::string& path, std::wstring& message);

// Finishes the file; false with message "Couldn't write the file" when a
// write, the close or the rename failed (the target keeps what it held).
bool CloseReliefMeshFile(rv::FileWriter3d& writer, std::wstring& message);

// The right-hand normal of a, b, c, unit length ((0, 0, 0) for a triangle
// without area).
Point FacetNormal(const Point& a, const Point& b, const Point& c);
