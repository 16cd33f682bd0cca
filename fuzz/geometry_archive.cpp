// Machinable-geometry archives of any content. The first byte picks the
// kind (even: a height map read into a 64 x 64 grid, odd: a polygon
// geometry); a read either succeeds and leaves a usable geometry or fails
// and leaves the object as it was; nothing crashes or allocates beyond the
// data (the height map never beyond its own grid).
#include "camlib/heightmap_geometry.h"
#include "camlib/polygon_geometry.h"
#include "rv/archive.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    rv::archive_buffer_in in(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        heightmap_geometry map(64, 64, 1.0, 1.0, Point(1, 2, 3));
        if (!map.Read(in)) {
            if (map.DX() != 1.0 || map.CellPoint(63, 63).z != 3.0) std::abort();
            return 0;
        }
        map.GetBounds(false);
        rv::archive_buffer_out out;
        map.Write(out);
    } else {
        polygon_geometry geometry;
        if (!geometry.Read(in)) {
            if (geometry.MeshCount() != 0) std::abort();
            return 0;
        }
        geometry.GetBounds(false);
        rv::archive_buffer_out out;
        geometry.Write(out);
    }
    return 0;
}
