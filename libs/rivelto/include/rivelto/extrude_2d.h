#pragma once
// A flat drawing made into a plate: the closed outlines of a DXF or SVG
// drawing extruded from z = 0 up to a thickness into one closed triangle
// mesh, facing outward. Inside and outside follow the odd rule: a shape
// inside a shape is a hole, a shape inside that hole an island again;
// where outlines cross, the region covered an odd number of times is solid.
//
// The road of the extrusion command: ReadDrawingContours, the units (asked
// when the drawing does not give them), the thickness, the outlines scaled
// to millimetres (DrawingUnitMm), MakeExtrudedModel.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "rv/face.h"
#include "rv/polyline.h"
#include "rv/polyline_chain.h"
#include "rv/polylinef.h"

class CPolygonModel2;

// A drawing's own units and axes, in which a message names a point of it:
// a point (x, y) of the drawing's outlines (drawing units, y up as the part
// is seen) is (x · scale, y · scale) in the drawing's own coordinates, or
// (x · scale, −y · scale) when its y axis points down (SVG).
struct DrawingAxes {
    double scale = 1.0;
    bool yDown = false;
    // The unit as the user knows it ("mm", "in", "px", ...); empty while
    // the drawing does not say.
    std::wstring unit;

    Point Own(const Point& p) const { return Point(p.x * scale, (yDown ? -p.y : p.y) * scale, 0.0); }
};

// A point of a drawing as every message names it: in the drawing's own
// coordinates, up to four decimals without trailing zeros, then the unit:
// "(79.85, 32) mm"; "drawing units" while the unit is not known.
std::wstring DrawingPointText(const Point& p, const DrawingAxes& axes);

// What a DXF read reports besides its outlines.
struct DxfLoadReport {
    // Block references (INSERT) of the model space, which are not placed.
    int insertsLeftOut = 0;
    // The reader's texts: why the file was refused, and the entities it
    // could not read ("LINE n: ...").
    std::vector<std::wstring> errors;
    // Why the file was refused ("LINE n: ..."); empty when it was not.
    std::wstring refusal;
    // The entities of the model space that the reader could not read or
    // left out for reaching too far, each with its kind and line.
    std::vector<std::wstring> leftOut;
    // The point limit's error when the reader stopped at it; else empty.
    std::wstring pointLimit;
    // The drawing's unit as its header gives it ("mm", "in", "ft", ...);
    // empty when it gives none the reader knows.
    std::wstring unit;
    // The join tolerance the drawing's size gave (delivered units).
    double joinTolerance = 0;
};

// The closed outlines of the DXF drawing at path (UTF-8), without a repeated
// closing point, appended to `closed`, and the parts of pieces that close
// no outline to `open`, in drawing units (millimetres or inches when the
// drawing names its unit). unitsKnown tells whether it does; metric is set
// only then. Curves are flattened within 0.001 mm.
//
// The base tolerance tol follows the size of each group of pieces that
// come near each other, whatever its unit and the extent of the drawing
// (DrawingJoinTolerance of DrawingSize of the group, DrawingGroups,
// rivelto/drawing_scale.h: 0.0254 for a part 100 across), so that the same
// part reads the same at any scale, in any unit or none, and alone or on a
// sheet. The polylines of all layers are reduced at tol / 5, at most
// 0.005 mm (OutlineThinning);
// those whose ends meet within 1e-5 are closed outlines as they are, the
// others are joined by ChainPolylines at tol (open ends bridged up to
// 8 tol): pieces whose ends meet two by two are outlines as drawn, and a
// line that only crosses them changes nothing; the rest close every loop
// they make, however many ends meet at a point and whatever their order.
// An outline that repeats another, or runs within tol of it all along, is
// left out; the odd rule over the outlines decides what is solid.
//
// The pieces that close no outline are counted in `left` when it is given,
// with the first open end and the first gap in the drawing's own
// coordinates.
//
// False when the file cannot be read or is refused (report->errors says
// why); true otherwise.
bool LoadDxfContours(const std::string& path, std::vector<CPolyline>& open, std::vector<CPolyline>& closed,
                     bool& metric, bool& unitsKnown, DxfLoadReport* report = nullptr, ChainReport* left = nullptr);

// The text that tells the user how many block references a drawing left
// out, translated; empty for none.
std::wstring InsertsLeftOutText(int count);

// The text that tells the user how many entities the reader could not read
// or left out, and names them (kind and line, one a line, the first
// kMaxNamedEntities of them), translated; empty for none.
inline constexpr std::size_t kMaxNamedEntities = 10;
std::wstring EntitiesLeftOutText(const std::vector<std::wstring>& leftOut);

// The text that tells the user how many pieces close no outline and where
// the first open end is (DrawingPointText), and where the run of open parts
// from it ends free again when it does ("the other end of its run at": an
// outline drawn open is told at both its ends), translated; empty for none.
// The texts below are empty for none too.
std::wstring OpenPiecesText(const ChainReport& left, const DrawingAxes& axes);

// The warning that some pieces come near closing an outline and do not, so
// that area may be missing, with how many and where the first gap is,
// translated; empty for none. Loose pieces (a centre line, a leader, a
// construction line) give none.
std::wstring NearGapsText(const ChainReport& left, const DrawingAxes& axes);

// The warning that lines drawn across a hole leave open whether the strips
// between them are material (ChainReport::openFills), with how many and
// where the first is, translated; empty for none.
std::wstring OpenFillsText(const ChainReport& left, const DrawingAxes& axes);

// The warning that lines which meet other pieces only where they end leave
// open whether the faces they bound are material (ChainReport::openFaces),
// with how many and where the first is, translated; empty for none.
std::wstring OpenFacesText(const ChainReport& left, const DrawingAxes& axes);

// The warning that lines which run a little past an outline were read as
// ending on it (ChainReport::overshoots), closing the faces beside them,
// with how many and a point inside the first face, translated; empty for
// none.
std::wstring OvershootsText(const ChainReport& left, const DrawingAxes& axes);

// The warning that ends which stop short of each other by more than the
// join tolerance were joined across their gap to close an outline
// (ChainReport::wideJoins), with how many and the free end of the first gap
// that the user must move, as a gap is named, translated; empty for none.
std::wstring WideJoinsText(const ChainReport& left, const DrawingAxes& axes);

// The warning that closed outlines lie inside pieces that close no outline
// (ChainReport::outlinesInOpenRuns: an outline drawn open round holes) and
// are read as if those pieces were not drawn, with how many and the open
// ends of the first such piece, translated; empty for none.
std::wstring OutlinesInOpenRunsText(const ChainReport& left, const DrawingAxes& axes);

// A drawing's outlines as the extrusion reads them.
struct DrawingContours {
    std::vector<CPolyline> closed;  // without a repeated closing point; drawing units, z = 0
    std::vector<CPolyline> open;    // not used further
    bool unitsKnown = false;
    bool metric = false;  // with unitsKnown: millimetres, else inches
    DxfLoadReport dxf;
    ChainReport left;  // pieces that close no outline (drawing units, y up as the part is seen)
    DrawingAxes axes;  // in which a message names a point of the drawing
    // The join tolerance of the drawing's pieces (drawing units): that of
    // its size (DrawingJoinTolerance).
    double joinTolerance = 0;
    // Where a refused or empty SVG drawing fails: the element and its line,
    // untranslated; empty otherwise.
    std::string svgPlace;
};

// Reads the drawing at path (UTF-8) by its extension, in any letter case:
// "dxf" with LoadDxfContours, "svg" with LoadSvgPaths, whose open paths are
// then joined into outlines as a DXF drawing's pieces are (JoinInGroups,
// each group of paths at the tolerance of its own size, within which an
// outline drawn twice is one). An SVG drawing is in inches, and says so (unitsKnown, not
// metric); its Y axis, which points down in the file, is turned up so that
// the part is seen as drawn. `axes` name points in the drawing's own
// coordinates: a DXF drawing's in its header's unit (none when it names
// none the reader knows), an SVG drawing's on its page, y down, in the unit
// of its width. Returns the failure's message, untranslated,
// or an empty text: "File name has no extension.", "Error reading DXF
// file.", "Error reading SVG file.", "Not a DXF or SVG file.", or, for a
// drawing without a closed outline, "The DXF file contained no closed
// vectors." or "The SVG file contained no closed vectors.". A refused SVG
// drawing, and one without a closed outline, says where in svgPlace.
std::string ReadDrawingContours(const std::string& path, DrawingContours& drawing);

// Millimetres per drawing unit: 1 for a metric drawing, 25.4 for an inch
// one. Also the thickness first proposed, in millimetres.
double DrawingUnitMm(bool metric);

// The faces of the plate of the closed outlines (millimetres, any
// direction of travel, closing points repeated or not) from z = 0 to
// z = thickness (millimetres, above 0), appended to `faces`:
// - each outline reduced as the contour tessellator reduces it
//   (ContourTessellator::PrepareContour);
// - those outlines cut where they cross and turned into the outlines of the
//   odd-rule region (OddRuleBoundaries), each running with the solid on its
//   left seen from above;
// - the bottom cap at z = 0 facing −Z and the top cap at z = thickness
//   facing +Z, the region's triangles from the contour tessellator, a bottom
//   face before each top face;
// - a wall of two triangles on every side of the caps' border (the sides of
//   cap triangles that no other cap triangle runs the other way), facing
//   out of the solid; where outlines touch, cross or share sides the border
//   is cut where the tessellator cut it.
// Caps and walls share their corners in single precision, and the plate is
// a closed 2-manifold there, as an STL reader sees it: every edge is
// carried by two faces that run it opposite ways, every face has an area
// and its stored normal is that of its winding. To that end the caps'
// triangles that single precision leaves without area are replaced (the
// triangle beside one is split at its flat corner), and where outlines
// touch at a corner each fan of triangles about it gets a corner of its
// own, moved into the fan by a step of about 1e-5 mm. The region's
// outlines (without repeated closing point, z = 0) are stored in `outlines`
// when it is given. `closedPlate`, when given, is set to false where a fan
// found no corner of its own (the plate may then not be closed there), true
// otherwise. Uses the process's contour tessellator and clears its
// triangles.
void ExtrudeContours(const std::vector<CPolyline>& closed, std::vector<CFace>& faces, double thickness,
                     std::vector<CPolyline>* outlines = nullptr, bool* closedPlate = nullptr);

// The 2-D polygon model of the plate: one object of kind 0 with the faces
// of ExtrudeContours and, as its closed edge loops, every outline of the
// region at z = 0 and at the thickness. Null when no face was made ("No
// closed faces were generated."). `closedPlate` as for ExtrudeContours.
std::shared_ptr<CPolygonModel2> MakeExtrudedModel(const std::vector<CPolyline>& closedMm, double thickness,
                                                  bool* closedPlate = nullptr);

// The text that tells the user that the plate may not be closed, translated.
std::wstring PlateMayNotBeClosedText();
