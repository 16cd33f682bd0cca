/*
 * Composes DXF text and reads it by way of a real file, because DxfReader is given a path.
 */
#include "support/dxf_text.h"

#include "rv/str.h"
#include "support/scratch_dir.h"

namespace rv::test {

std::string EntitiesSection(const std::string& groups)
{
    return "0\nSECTION\n2\nENTITIES\n" + groups + "0\nENDSEC\n0\nEOF\n";
}

// EntitiesSection ends with the EOF group, so the header has to come first and adds none of its
// own.
std::string WithHeader(const std::string& headerGroups, const std::string& entityGroups)
{
    return "0\nSECTION\n2\nHEADER\n" + headerGroups + "0\nENDSEC\n" + EntitiesSection(entityGroups);
}

std::unique_ptr<DxfReader> ReadDxfText(const std::string& text, bool tessellate, bool* read_ok, double tolerance,
                                       std::size_t pointLimit)
{
    // Removed with the drawing on return: the caller gets a reader whose file no longer exists.
    ScratchDir dir;
    const std::string path = dir.Write("drawing.dxf", text);
    auto reader = std::make_unique<DxfReader>(tessellate);
    reader->SetTolerance(tolerance);
    reader->SetPointLimit(pointLimit);
    const bool ok = reader->ReadFile(ToWide(path));
    if (read_ok) *read_ok = ok;
    return reader;
}

const DxfBlock* FindLayer(const DxfReader& reader, const std::string& name)
{
    for (const DxfBlock& layer : reader.Layers())
        if (layer.layer == name) return &layer;
    return nullptr;
}

}  // namespace rv::test
