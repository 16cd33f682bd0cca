#pragma once
// TriangleRasterizer: draws triangles into a height map, each cell keeping
// the highest z drawn over it, for the outline of a part seen from above.
// World coordinates are model units (mm); a world point belongs to the map
// cell whose centre is nearest (dimensioned_data_map::WorldToCell).
//
// Drawing never throws and never writes outside the map: parts of a triangle
// beyond the map are skipped. The rasteriser belongs to one thread; it does
// not own the map, which must outlive it.
#include <string>

#include "camlib/dimensioned_data_map.h"

struct Point;

class TriangleRasterizer {
public:
    // Binds the map and takes its width and height; the map must not be
    // resized while bound.
    explicit TriangleRasterizer(dimensioned_data_map<float>& map);

    // Raises every cell under the triangle A, B, C to the triangle's height
    // there (float): the rows between its tallest side and the two others
    // are filled, then the three sides are drawn as lines, so every cell a
    // side passes through is written too. Heights are interpolated between
    // the corners as snapped to cell centres.
    void AddTriangle(const Point& a, const Point& b, const Point& c);

    // Writes the map as an 8-bit greyscale PNG of width x height pixels: the
    // lowest cell black, the highest white, linear between (all black when
    // every cell is equal); the map's last row is the image's top row, so y
    // points up in the picture. path is UTF-8. The file is written whole or
    // not at all. False when the map is empty, the image cannot be encoded or
    // the file cannot be written. Several threads may write at once.
    bool WritePng(const std::string& path) const;

private:
    dimensioned_data_map<float>* map_;
    int width_;
    int height_;
};
