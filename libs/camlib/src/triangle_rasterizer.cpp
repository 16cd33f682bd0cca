/*
 * Draws triangles into a height map one at a time, so that each cell keeps the highest surface
 * drawn over it, whatever the order of the triangles.
 */
#include "camlib/triangle_rasterizer.h"

#include "raster_scan.h"
#include "rv/point.h"

// Keeps a pointer to the map and its size as read now, so the map must outlive this object and
// keep its size.
TriangleRasterizer::TriangleRasterizer(dimensioned_data_map<float>& map)
    : map_(&map), width_(map.Width()), height_(map.Height())
{
}

void TriangleRasterizer::AddTriangle(const Point& a, const Point& b, const Point& c)
{
    const Point* corners[3] = {&a, &b, &c};
    int ci[3], cj[3];
    double z[3];
    for (int k = 0; k < 3; ++k) {
        map_->WorldToCell(corners[k]->x, corners[k]->y, ci[k], cj[k]);
        z[k] = corners[k]->z;
    }
    auto plot = [this](int x, int y, auto h) { map_->SetIfHigher(x, y, static_cast<float>(h)); };
    cam::raster::DrawTriangle(ci, cj, z, width_, height_, 0, height_, plot);
}
