#include "view_core/document_drawing.h"

#include "camlib/cam_setup.h"
#include "camlib/machine.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/relief_model.h"
#include "rv/face.h"
#include "rv/model_transform.h"
#include "rv/polyline.h"
#include "rv/rigid_transform.h"
#include "view_core/program_zero_marker.h"
#include "view_core/scene2.h"
#include "view_core/shape_builders.h"

#include <glm/mat4x4.hpp>

namespace {

const scene_color kWorkAreaColor{0.29f, 0.29f, 0.29f, 0.35f};

}  // namespace

DocumentMirror::DocumentMirror(scene2::scene& scene) : scene_(scene) {}

DocumentMirror::~DocumentMirror()
{
    scene_.RemoveAll(geometryIds_);
    scene_.RemoveAll(workAreaIds_);
    scene_.RemoveAll(jobIds_);
}

void DocumentMirror::DrawGeometry(const std::shared_ptr<CGeometry>& geometry, const CMachine& machine)
{
    // Keyed by the stamp's identity as well as its count: another geometry
    // (even one made at the address of a freed one, with the same count)
    // never matches.
    if (geometry && mirrored_ && mirrored_->Matches(geometry->GetChangeCount())) return;
    scene_.RemoveAll(geometryIds_);
    scene_.RemoveAll(workAreaIds_);
    mirrored_.reset();
    if (!geometry) return;
    mirrored_ = geometry->GetChangeCount();

    if (const auto* model = dynamic_cast<const CPolygonModel2*>(geometry.get())) {
        std::vector<CPolylinef> edges;
        for (int i = 0; i < model->GetObjectCount(); ++i) {
            const auto object = model->GetObject(i);
            const int mesh = scene_.AddMesh(object->GetTriangles(), color_gold);
            geometryIds_.push_back(mesh);
            edges.clear();
            object->AppendEdgePolylines(edges);
            int edgeId = -1;
            if (!edges.empty()) {
                edgeId = scene_.AddPolylines(edges, color_dim_gray);
                geometryIds_.push_back(edgeId);
            }
            const glm::mat4 placement = object->GetTransform().GetMatrix(object->GetBounds());
            scene_.SetTransform(mesh, placement);
            if (edgeId >= 0) scene_.SetTransform(edgeId, placement);
        }
        for (int i = 0; i < model->GetSupportCount(); ++i)
            geometryIds_.push_back(scene_.AddMesh(model->GetSupport(i).triangles, color_red));
    } else if (const auto* relief = dynamic_cast<const rvReliefModel*>(geometry.get())) {
        std::vector<CFace> surface;
        ReliefToTriangles(*relief, surface);
        geometryIds_.push_back(scene_.AddMesh(surface, color_gold));
    }

    const BoundingBox box = geometry->GetBoundsFiltered(false);
    if (!box.IsValid()) return;
    Point centre = (box.min + box.max) * 0.5;
    centre.z = box.min.z;
    const Point half(0.5 * machine.x, 0.5 * machine.y, 0.0);
    const Point lo = centre - half;
    const Point hi = centre + half;
    std::vector<CFace> plate;
    AddRectangleTriangles(lo, hi, plate);
    workAreaIds_.push_back(scene_.AddMesh(plate, kWorkAreaColor));
    std::vector<CPolylinef> outline;
    AddRectangleOutline(lo, hi, outline);
    workAreaIds_.push_back(scene_.AddPolylines(outline, color_dark_gray));
}

void DocumentMirror::DrawJob(const std::shared_ptr<CJob>& job, rvGL::RenderState* view, bool interacting)
{
    if (!job) {
        scene_.RemoveAll(jobIds_);
        return;
    }
    JobPicture picture{job->GetSetups(), job->GetStock(), job->MachineBoundary(), job->MachineExclusion()};
    DrawJob(picture, view, interacting);
}

void DocumentMirror::DrawJob(const JobPicture& job, rvGL::RenderState* view, bool interacting)
{
    scene_.RemoveAll(jobIds_);
    for (const auto& setup : job.setups)
        if (setup) AddProgramZeroMarker(scene_, job.stock.get(), *setup, interacting, jobIds_, view);

    // Outlines lie on the stock's top; without a stock they keep their own z.
    const std::optional<BoundingBox> stockBox =
        job.stock ? std::optional<BoundingBox>(job.stock->GetBounds()) : std::nullopt;

    std::vector<CPolylinef> boundary;
    for (const CPolyline& line : job.boundary) {
        CPolyline copy = line;
        if (stockBox) copy.SetZ(stockBox->max.z);
        copy.Close();
        boundary.emplace_back(copy);
    }
    jobIds_.push_back(scene_.AddPolylines(boundary, color_magenta));

    std::vector<CPolylinef> exclusions;
    for (const CPolyline& line : job.exclusions) {
        CPolylinef copy(line);
        if (stockBox) copy.SetZ(stockBox->max.z);
        AddHatchedPolygon(copy, GetHatchSpacing(nullptr), exclusions);
    }
    jobIds_.push_back(scene_.AddPolylines(exclusions, color_red));

    if (stockBox && stockBox->IsValid()) {
        std::vector<CPolylinef> edges;
        AddBoxWireframe(stockBox->min, stockBox->max, edges);
        jobIds_.push_back(scene_.AddPolylines(edges, color_dark_gray));
    }
}

namespace {

DocumentMirror& ProgramMirror()
{
    // Never destroyed: the scene it draws into lives as long.
    static DocumentMirror* mirror = new DocumentMirror(*scene2::scene::Get());
    return *mirror;
}

}  // namespace

void DrawGeometry(std::shared_ptr<CGeometry> geometry, rvGL::RenderState* /*state*/, const CMachine& machine)
{
    ProgramMirror().DrawGeometry(geometry, machine);
}

void DrawJob(std::shared_ptr<CJob> job, rvGL::RenderState* state, bool interacting)
{
    ProgramMirror().DrawJob(job, state, interacting);
}

void ReliefToTriangles(const rvReliefModel& relief, std::vector<CFace>& faces)
{
    const std::shared_ptr<ReliefGrid> grid = relief.GetGrid();
    if (!grid) return;
    const int nx = grid->Width();
    const int ny = grid->Height();
    if (nx < 2 || ny < 2) return;
    const Point base = relief.GetBasePoint();
    const double dx = relief.GetDX();
    const double dy = relief.GetDY();
    // The world point of grid point (ix, iy), as rvReliefModel::GetPoint.
    const auto at = [&](int ix, int iy) {
        return Point(base.x + dx * ix, base.y + dy * iy, base.z + grid->GetData(ix, iy).z);
    };
    faces.reserve(faces.size() + 2 * static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    for (int iy = 0; iy + 1 < ny; ++iy) {
        for (int ix = 0; ix + 1 < nx; ++ix) {
            const Point a = at(ix, iy);
            const Point b = at(ix + 1, iy);
            const Point c = at(ix + 1, iy + 1);
            const Point d = at(ix, iy + 1);
            faces.emplace_back(a, b, d, (b - a).Cross(d - a));
            faces.emplace_back(c, d, b, (d - c).Cross(b - c));
        }
    }
}

double GetHatchSpacing(const std::shared_ptr<CJob>& /*job*/)
{
    return 2.54;
}

BoundingBox GetBufferSceneBounds(const std::shared_ptr<CJob>& /*job*/)
{
    return scene2::scene::Get()->GetBounds();
}

BoundingBox GetDocumentBounds(CRiveltoDoc& doc, scene2::scene& scene)
{
    BoundingBox box;
    const std::shared_ptr<CJob> job = doc.GetJob();
    if (job) {
        if (const std::shared_ptr<CStock> stock = job->GetStock()) {
            const BoundingBox stockBox = stock->GetBoundsIn(RigidTransform());
            box += stockBox;
            if (stockBox.IsValid()) box += stockBox.max + Point(0, 0, job->GetRetractHeightSetting());
        }
        box += scene.GetBounds();
    }
    if (const std::shared_ptr<CGeometry> geometry = doc.GetGeometry()) {
        Point min;
        Point max;
        if (geometry->GetExtents(min, max)) {
            box += min;
            box += max;
        }
    }
    return box;
}
