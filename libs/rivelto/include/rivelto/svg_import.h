#pragma once
// The outlines of an SVG drawing as flat polylines in inches, for the 2-D
// extrusion: closed subpaths become closed outlines (duplicates removed),
// open subpaths open paths. The drawing is read as cubic pieces in points
// (ReadSvgDrawing), each piece is flattened by halving until it lies within
// its subpath's flatness (SvgPathFlatness) of its chords, once, and the
// points are scaled by 1/72. Every
// point has z = 0; y points down, as in the file.
//
// A closed outline starts with the first point that flattening gives after
// its start and ends with its start point twice (once as the end of the
// piece that closes the subpath, once more appended); an open path starts
// with its start point.
#include <cstddef>
#include <string>
#include <vector>

class CPolyline;
struct SvgPath;

// The coarsest flattening tolerance in points (1/72 inch): 0.0035 mm, for a
// subpath whose own join tolerance (DrawingJoinTolerance of its size) is ten
// times that or more, 139 mm across or larger (SvgPathFlatness).
constexpr float kSvgFlatness = 0.01f;
// Closed outlines closer than this both ways (inches), or than the join
// tolerance of their own group of paths (DrawingGroups) where that is less,
// are one outline: two outlines of a small part on a large sheet are
// measured by the part's size, never by the sheet's.
constexpr float kSvgDuplicateDistance = 0.02f;
// The most points one import may give; a drawing that flattens to more is
// refused rather than filling memory (24 bytes a point).
constexpr std::size_t kSvgPointLimit = 20'000'000;
// One cubic piece is halved at most this many times: 4096 points at most.
constexpr int kSvgMaxFlattenLevel = 12;

// What an SVG import tells besides its outlines.
struct SvgLoadReport {
    // Why the file was refused, naming the element and its line where one
    // is to blame; empty when it was not.
    std::string refusal;
    // The shape elements read, and the first whose path is open ("the path
    // element at line 12"; empty when none is).
    std::size_t shapes = 0;
    std::string firstOpen;
    // The drawing's own unit and its size in points (SvgDrawing::unit).
    std::string unit = "px";
    double pointsPerUnit = 1.0;
};

// Appends the closed outlines of the drawing at path to `closed` and its open
// paths to `open`. False, with both lists unchanged and a line on standard
// output, when the file cannot be read ("Could not open SVG image.") or is
// refused ("SVG image refused: ...", see ReadSvgDrawing and the point
// limit). A readable file without shapes gives true and appends nothing.
bool LoadSvgPaths(const std::string& path, std::vector<CPolyline>& closed, std::vector<CPolyline>& open);
// The same with another point limit, and the report when one is given.
bool LoadSvgPaths(const std::string& path, std::vector<CPolyline>& closed, std::vector<CPolyline>& open,
                  std::size_t pointLimit, SvgLoadReport* report = nullptr);

// The tolerance a subpath is flattened within (points): a tenth of the join
// tolerance (DrawingJoinTolerance) of a drawing of the subpath's own size,
// the larger side of the box of the curve it draws (each cubic's ends and
// its turning points in x and y, not its control points); never coarser
// than kSvgFlatness, and never finer than half of it unless the drawing's
// own size asks (drawingSide: the larger side of the box of all its curves,
// less than 70 mm, where a tenth of its join tolerance is finer). So a
// curve is flattened by itself, not by the sheet round it: a part 70 mm
// across or larger reads the same alone and on a sheet, a curve drawn twice
// is flattened alike, and no curve is flattened finer than the thinning
// that follows keeps (OutlineThinning). The import halves each piece
// relative to its own start, so that single precision holds hundreds of
// steps within the tolerance wherever the piece lies, and ends it at its end
// point exactly. kSvgFlatness for a subpath without a whole cubic piece.
float SvgPathFlatness(const SvgPath& path, double drawingSide);

// Appends the flattened points of one subpath (points: x, y pairs, count of
// them 1 + 3n, as SvgPath holds them): its start point first when it is
// open, then every piece's points, then the start point once more when it
// is closed. Units as given.
void FlattenPath(CPolyline& polyline, const float* points, int count, bool closed, float tolerance);

// Appends the points of the cubic (x1, y1) ... (x4, y4), its start point
// excluded and its end point last. The piece is halved (de Casteljau at
// t = 1/2) while its middle point or either control point lies farther than
// tolerance from the chord from (x1, y1) to (x4, y4), and level counts the
// halvings made: at kSvgMaxFlattenLevel the piece's end point is taken as it
// is. As every point of a cubic lies in the hull of its control points, the
// flattened path then lies within tolerance of the curve (within floating
// rounding) unless the level limit stopped it. Single precision throughout.
void FlattenCubic(CPolyline& polyline, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                  float tolerance, int level);

// Squared distance from (x, y) to the segment from (px, py) to (qx, qy); a
// segment of zero length measures to its start.
float DistanceToSegmentSquared(float x, float y, float px, float py, float qx, float qy);

// Walks the outlines in order and drops each one that lies within
// `distance` of an outline already kept, both ways: every vertex of either
// closer than distance (in XY) to the other's segments. A small outline on
// a large one, or a large one around a small one, is no duplicate. The
// order of those kept stays; returns true.
bool RemoveDuplicateContours(std::vector<CPolyline>& outlines, double distance);
