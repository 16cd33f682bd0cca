#include "camlib/triangle_rasterizer.h"

#include <cstdint>

#include "raster_scan.h"
#include "rv/point.h"

TriangleRasterizer::TriangleRasterizer(dimensioned_data_map<float>& map)
    : map_(&map), width_(map.Width()), height_(map.Height())
{
}

void TriangleRasterizer::AddTriangle(const Point& a, const Point& b, const Point& c)
{
    using cam::raster::Edge;
    const Point* corners[3] = {&a, &b, &c};
    int ci[3], cj[3];
    for (int k = 0; k < 3; ++k) map_->WorldToCell(corners[k]->x, corners[k]->y, ci[k], cj[k]);

    auto plot = [this](int x, int y, auto z) { map_->SetIfHigher(x, y, static_cast<float>(z)); };

    Edge<float> edges[3];
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        edges[k] = cam::raster::MakeEdge<float>(ci[k], cj[k], static_cast<float>(corners[k]->z), ci[n], cj[n],
                                                static_cast<float>(corners[n]->z));
    }
    const int tall = cam::raster::TallestEdge(edges);
    cam::raster::FillBetween(edges[tall], edges[(tall + 1) % 3], width_, height_, true, plot);
    cam::raster::FillBetween(edges[tall], edges[(tall + 2) % 3], width_, height_, true, plot);

    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        cam::raster::DrawLine<double>(ci[k], cj[k], corners[k]->z, ci[n], cj[n], corners[n]->z, width_, height_, plot);
    }
}
