#include "relief_mesh_file.h"

#include "rv/file_writer_3d.h"
#include "rv/str.h"
#include "rv/translate.h"

std::shared_ptr<rv::FileWriter3d> OpenReliefMeshFile(const std::string& path, std::wstring& message)
{
    const std::wstring wide = ToWide(path);
    std::shared_ptr<rv::FileWriter3d> writer = rv::FileWriter3d::Create(wide);
    if (!writer) return nullptr;
    if (!writer->Open(wide.c_str())) {
        message = TranslateText("Couldn't open file for writing");
        return nullptr;
    }
    return writer;
}

bool CloseReliefMeshFile(rv::FileWriter3d& writer, std::wstring& message)
{
    if (writer.Close()) return true;
    message = TranslateText("Couldn't write the file");
    return false;
}

Point FacetNormal(const Point& a, const Point& b, const Point& c)
{
    Point n = (b - a).Cross(c - a);
    n.TryMakeUnit();
    return n;
}
