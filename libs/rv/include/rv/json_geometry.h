#pragma once
// The JSON shapes of geometry, shared by every document that stores it
// (coordinates in model units, millimetres):
//   Point, Pointf    {"x": double, "y": double, "z": double} (floats widened)
//   Point2d          {"x": double, "y": double}
//   BoundingBox      {"max": Point, "min": Point}, the stored corners
//   CFace            [Pointf, Pointf, Pointf, normal Pointf]
//   polylines        [point, point, ...], one object per point in order
// The two-way members for points, boxes and faces are json_value::Archive;
// the lenient one-way readers are json_value::GetPoint and its kin.
#include <vector>

#include "rv/json_archive.h"

class CPolyline;
class CPolyline2d;
class CPolylinef;
class json_value;
struct BoundingBox;
struct CFace;
struct Point;
struct Point2d;
struct Pointf;

// One-way writers: each returns a new value of the shape above.
json_value ToJSON(const Point& p);
json_value ToJSON(const Pointf& p);
json_value ToJSON(const Point2d& p);
json_value ToJSON(const BoundingBox& box);
json_value ToJSON(const CPolylinef& polyline);
// The corners multiplied by scale in single precision (the scale rounded to
// float first, as Pointf *= does); the normal as it is.
json_value ToJSON(const CFace& face, double scale);

// Polylines read (mode 1) or written (any other mode) as an array of point
// objects. Writing makes the node that array and returns true. Reading
// clears the points, then appends one per element until the first element
// that is not a fully readable point object: reading stops there, the points
// before it stay and the result is false. A node that is not an array gives
// no points and false.
// The float forms throw json_archive_error for a coordinate that is missing
// or not a number, with the points read so far kept.
bool ArchiveJson(json_value& node, json_archive_mode mode, std::vector<Point>& points);
bool ArchiveJson(json_value& node, json_archive_mode mode, std::vector<Pointf>& points);
bool ArchiveJson(json_value& node, json_archive_mode mode, std::vector<Point2d>& points);
bool ArchiveJson(json_value& node, json_archive_mode mode, CPolyline& polyline);
bool ArchiveJson(json_value& node, json_archive_mode mode, CPolylinef& polyline);
bool ArchiveJson(json_value& node, json_archive_mode mode, CPolyline2d& polyline);
