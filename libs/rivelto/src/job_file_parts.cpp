// The forms a job file's reader holds the file's numbers to.
#include "job_file_parts.h"

#include <algorithm>
#include <memory>
#include <vector>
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
        written.RemoveMember("units");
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


namespace {

// Whether the triangle (placed) lies below z straight under (x, y): the
// point within it seen from above, its edges included, and the triangle's
// height there more than a hair below z (a blind hole's floor at the drill
// point is not below it).
bool LiesBelow(const Pointf& a, const Pointf& b, const Pointf& c, double x, double y, double z)
{
    constexpr double kHairMM = 1e-4;
    const double lowX = std::min({a.x, b.x, c.x});
    const double highX = std::max({a.x, b.x, c.x});
    const double lowY = std::min({a.y, b.y, c.y});
    const double highY = std::max({a.y, b.y, c.y});
    if (x < lowX || x > highX || y < lowY || y > highY) return false;
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
    const double area = ux * vy - uy * vx;
    if (area == 0.0) return false;  // upright: no height at one point
    const double px = x - a.x, py = y - a.y;
    const double s = (px * vy - py * vx) / area;
    const double t = (ux * py - uy * px) / area;
    constexpr double kOnTheEdge = 1e-9;
    if (s < -kOnTheEdge || t < -kOnTheEdge || s + t > 1.0 + kOnTheEdge) return false;
    const double height = a.z + s * (b.z - a.z) + t * (c.z - a.z);
    return height < z - kHairMM;
}

}  // namespace

void WorkOutHoleKinds(rvOpDrilling& drilling, const CPolygonModel2& part)
{
    std::vector<DrillLocation> holes = drilling.GetLocations();
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < holes.size(); ++i)
        if (holes[i].hole == DrilledHole::Unknown) unknown.push_back(i);
    if (unknown.empty()) return;
    std::vector<bool> below(holes.size(), false);
    for (const auto& object : part.GetObjectList()) {
        if (object->IsSupport() || object->GetKind() == rvPolygonObject::kCap) continue;
        object->ForEachPlacedTriangle([&](const Pointf& a, const Pointf& b, const Pointf& c, const Pointf&) {
            for (const std::size_t i : unknown)
                if (!below[i] && LiesBelow(a, b, c, holes[i].p.x, holes[i].p.y, holes[i].z)) below[i] = true;
        });
    }
    for (const std::size_t i : unknown) holes[i].hole = below[i] ? DrilledHole::Blind : DrilledHole::Through;
    drilling.SetLocations(std::move(holes));
}
