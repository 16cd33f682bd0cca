// The archive form of a height map.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "camlib/heightmap_geometry.h"
#include "rv/archive.h"

// Read takes the fields in this same order, so the two must change together. The size precedes the
// heights because Read derives their number from it.
bool heightmap_geometry::Write(rv::archive_out& ar) const
{
    ar.WriteDouble(origin_.x);
    ar.WriteDouble(origin_.y);
    ar.WriteDouble(origin_.z);
    ar.WriteDouble(dx_);
    ar.WriteDouble(dy_);
    ar.WriteInt(Width());
    ar.WriteInt(Height());
    for (int y = 0; y < Height() && ar.Good(); ++y)
        for (int x = 0; x < Width(); ++x) ar.WriteFloat(heights_.GetData(x, y));
    ar.WriteCRC();
    return ar.Good();
}

bool heightmap_geometry::Read(rv::archive_in& ar)
{
    Point origin;
    double dx = 0.0, dy = 0.0;
    std::int32_t w = 0, h = 0;
    if (!ar.ReadDouble(origin.x) || !ar.ReadDouble(origin.y) || !ar.ReadDouble(origin.z) || !ar.ReadDouble(dx) ||
        !ar.ReadDouble(dy) || !ar.ReadInt(w) || !ar.ReadInt(h) || !ar.Good())
        return false;
    // The stored grid goes into this one: its size bounds what is read and
    // allocated, whatever a damaged record claims.
    if (w < 0 || h < 0 || w > Width() || h > Height()) return false;

    // Heights wait here until the CRC has passed; the members are assigned only after that, so a
    // failed read leaves the relief unchanged.
    std::vector<float> stored(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (float& v : stored)
        if (!ar.ReadFloat(v)) return false;
    if (!ar.CheckCRC() || !ar.Good()) return false;

    origin_ = origin;
    dx_ = dx;
    dy_ = dy;
    std::size_t k = 0;
    // A smaller stored grid fills the low corner and the other cells keep their heights: 2 by 2
    // read into 4 by 4 replaces four cells.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) heights_.SetData(x, y, stored[k++]);
    return true;
}
