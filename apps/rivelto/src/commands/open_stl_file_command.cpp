// "open_stl_file": a triangle mesh in STL (binary or ASCII) becomes the
// document's part. The mesh is read on the command worker under a busy box;
// the user says whether its numbers are millimetres or inches (unless the
// "units" parameter does); the triangles are welded into one polygon object
// of a new polygon model, which replaces the part; the job is reset for it
// (or, with "replace", keeps its operations, has its stock refitted and
// keeps only the selections that are on the new part, as one undo step); then
// the view is fitted and the orientation command queued.
//
// Parameters (all optional):
//   "filename"  UTF-8 path; the user is asked for a file when it is missing
//               or empty and "data" is absent
//   "data"      a whole binary STL held in memory, read instead of a file
//   "replace"   true: keep the job around the new part
//   "units"     "mm" or "inch" answers the units question
//   "no_orient" present: the orientation command is not queued
//
// A file that cannot be read, or holds no triangle the part can use, is an
// error and leaves the document as it was; so does a cancelled question.
#include "app/application.h"
#include "commands/command.h"
#include "commands/fit_after_load.h"
#include "commands/loaded_part.h"
#include "commands/stl_units.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/binary_stl.h"
#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/face.h"
#include "rv/json_value.h"
#include "rv/stl_file.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kBinaryError = "Error loading binary STL file.";
constexpr const char* kAsciiError = "Error loading ASCII STL file:";

// The failure of a read: the kind's line, then why.
Result ReadError(const char* lead, const std::string& why)
{
    Result result = Result::Error(lead);
    result.AppendMessage("\n");
    result.AppendMessage(why);
    return result;
}

std::string NoUsableTriangle()
{
    return WideToUtf8Copy(TranslateText("No usable triangle in file."));
}

class CCMDOpenStlFile : public CCAMCommand {
public:
    CCMDOpenStlFile() : CCAMCommand(kStateAll, "open_stl_file", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        bool replace = false;
        params.Get("replace").GetBool(replace, false);
        const StlFileUnits givenUnits = StlUnitsParameter(params);
        const bool orient = !params.HasMember("no_orient");

        std::vector<CFace> faces;
        std::wstring path;
        const char* lead = kBinaryError;
        StlReadResult read;
        if (params.HasMember("data")) {
            std::string bytes;
            params.Get("data").GetString(bytes, false);
            RunBusy([&] { read = ReadBinaryStlBuffer(bytes, faces, kStlTriangleLimit); }, "Loading STL file...");
        } else {
            params.Get("filename").GetString(path, false);
            if (path.empty()) path = app->AskOpenFileName(L"STL files (*.stl)|*.stl");
            if (path.empty()) return Result::Cancelled();
            StlKind kind = StlKind::Binary;
            RunBusy([&] { read = ReadStl(path, faces, kStlTriangleLimit, kind); }, "Loading STL file...");
            if (kind == StlKind::Ascii) lead = kAsciiError;
        }
        if (!read.ok) return ReadError(lead, read.message);

        // An ASCII number beyond the float range reads as infinity: such a
        // triangle has no place in the part, as in a binary file.
        std::erase_if(faces, [](const CFace& face) {
            return !IsFinite(face.p1) || !IsFinite(face.p2) || !IsFinite(face.p3);
        });
        if (faces.empty()) return ReadError(lead, NoUsableTriangle());

        StlFileUnits units = givenUnits;
        if (units == StlFileUnits::Ask) {
            const std::vector<std::wstring> choices = StlUnitChoices(GetBoundingBox(faces).Size(), app->GetDisplayMM());
            const int choice = Ui().AskChoice(TranslateText("Select Units"),
                                              TranslateText("What are the units for this file?"), choices, 0);
            if (choice < 0) return Result::Cancelled();
            units = choice == 0 ? StlFileUnits::Millimetres : StlFileUnits::Inches;
        }
        ScaleStlToModelUnits(faces, units);

        const std::size_t readCount = faces.size();
        const std::shared_ptr<rvPolygonObject> object = MakePolygonObject(0, std::move(faces));
        // Welding drops triangles whose corners fall together: a part of
        // nothing but such slivers is no part.
        if (object->TriangleCount() == 0) return ReadError(lead, NoUsableTriangle());
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(object);
        spdlog::info("STL read: {} triangles, {} kept in the part", readCount, object->TriangleCount());

        InstallLoadedPart(*app, *doc, model, path, replace, orient);
        FitViewAfterLoad(*app, Ui());
        return Result::Ok();
    }
};

CCMDOpenStlFile theOpenStlFileCommand;

}  // namespace
