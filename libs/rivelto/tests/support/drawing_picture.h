#pragma once
// Pictures of drawings kept for people to look at: the pieces of a drawing
// as drawn, beside the plate the program makes of them, written as grey PNG
// into a folder of test artefacts under the build tree
// (rv::test::TestArtefactFolder).
#include <string>
#include <vector>

#include "rv/polyline.h"

namespace rivelto_test {

// The pieces of the drawing at path (UTF-8) as drawn, in the units and
// with the y axis of the outlines ReadDrawingContours delivers: a DXF
// drawing's polylines of every layer, an SVG drawing's paths. Empty when
// the file cannot be read.
std::vector<CPolyline> DrawnPieces(const std::string& path);

// Writes to path a PNG of two panels at one scale, up to `size` pixels
// each: on the left the pieces as drawn (black lines); on the right the
// plate, the odd-rule region of the outlines filled grey and bordered
// black over the pieces in light grey. False when there is nothing to draw
// or the file cannot be written.
bool WriteDrawingPicture(const std::string& path, const std::vector<CPolyline>& pieces,
                         const std::vector<CPolyline>& outlines, int size = 480);

}  // namespace rivelto_test
