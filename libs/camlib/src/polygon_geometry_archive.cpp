// The archive form of a polygon geometry.
#include <cstdint>
#include <utility>
#include <vector>

#include "camlib/polygon_geometry.h"
#include "rv/archive.h"
#include "rv/indexed_polygon_object.h"

bool polygon_geometry::Write(rv::archive_out& ar) const
{
    ar.WriteInt(static_cast<std::int32_t>(meshes_.size()));
    for (const MeshPtr& mesh : meshes_)
        if (!mesh->WriteArchive(ar)) break;
    ar.WriteCRC();
    return ar.Good();
}

bool polygon_geometry::Read(rv::archive_in& ar)
{
    std::int32_t count = 0;
    if (!ar.ReadInt(count) || !ar.Good() || count < 0) return false;
    // No room is reserved from the count: a damaged count runs into the end
    // of the data, one mesh record at a time.
    std::vector<MeshPtr> read;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<rvIndexedPolygonObject> mesh = rvIndexedPolygonObject::ReadArchive(ar);
        if (!mesh) return false;
        read.emplace_back(std::move(mesh));
    }
    if (!ar.CheckCRC() || !ar.Good()) return false;
    meshes_.insert(meshes_.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}
