// The forms a job file's reader holds the file's numbers to.
#include "job_file_parts.h"

#include <memory>
#include <optional>
#include <string>

#include "camlib/contour_selection.h"
#include "camlib/machine_op.h"
#include "camlib/machine_op_2d.h"
#include "camlib/material.h"
#include "camlib/op_drilling.h"
#include "camlib/tool.h"
#include "json_members.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/relief_model.h"
#include "rivelto/support_tab.h"
#include "rv/face.h"
#include "rv/json_value.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"

const json_value& JobFileForms()
{
    static const json_value forms = [] {
        json_value written;
        CPolylinef loop;
        loop.Add(0, 0, 0);
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObjectPtr(0, {CFace()}, {}, {loop}));
        auto job = MakeJob();
        job->CreateTwoSidedSetups();
        CPolyline outline;
        outline.Push(0, 0, 0);
        job->MachineBoundary().push_back(outline);
        job->MachineExclusion().push_back(outline);
        std::wstring error;
        WriteJobParts(written, model, *job, CMaterial(), error, false);
        SupportTab tab;
        tab.triangles.push_back(CFace());
        json_value tabForm;
        tab.Archive(tabForm, json_archive_write);
        written["model"]["supports"].Append(tabForm);
        rvReliefModel relief;
        relief.SerializeData(written["relief"], json_archive_write);
        // A flag may be true or false as well as 0 or 1: its reader holds it
        // to that.
        written.RemoveMember("machineWholeStock");
        return written;
    }();
    return forms;
}

namespace {

// The path, in its list, of the number written as anything but a number
// that ended the streamed list whose index member holds; nothing when none
// did.
template <class Lists>
std::optional<std::string> NonNumberInList(const json_value& member, const Lists& lists)
{
    int index = -1;
    if (!member.IsInt() || !member.GetInt(index, false) || index < 0 || static_cast<std::size_t>(index) >= lists.size())
        return std::nullopt;
    return lists[static_cast<std::size_t>(index)].nonNumber;
}

}  // namespace

std::optional<std::string> FirstNonNumberInMesh(const json_value& json, const StreamedMeshLists& lists)
{
    const json_value& objects = json.Get("model").Get("objects");
    for (int k = 0; k < objects.Size(); ++k) {
        const std::string object = "model.objects" + rivelto_json::ElementPath(static_cast<std::size_t>(k));
        if (auto path = NonNumberInList(objects.At(k).Get("triangles"), lists.faces))
            return rivelto_json::PathUnder(object + ".triangles", *path);
        if (auto path = NonNumberInList(objects.At(k).Get("edges"), lists.edges))
            return rivelto_json::PathUnder(object + ".edges", *path);
    }
    return std::nullopt;
}

json_value OperationForm(const std::shared_ptr<CMachineOp>& fresh)
{
    fresh->SetTool(std::make_shared<CTool>());
    fresh->SetToolBeforeEdit(std::make_shared<CTool>());
    if (auto* flat = dynamic_cast<CMachineOp2D*>(fresh.get())) {
        CPolylinef point;
        point.Add(0, 0, 0);
        flat->AddContour(ContourSelection(point));
    }
    if (auto* drilling = dynamic_cast<rvOpDrilling*>(fresh.get())) drilling->SetLocations({DrillLocation{}});
    return fresh->ToJSON();
}

