#pragma once
// The document's geometry and job as objects of the buffer-object scene
// (scene2). The render controller calls DrawGeometry and, when the document
// has a job, DrawJob every frame before it draws the scenes. The geometry
// is mirrored only when it changed (its change stamp, identity and count,
// differs from the one mirrored); the job's objects are rebuilt every frame,
// which also keeps the program-zero letters facing the camera.
//
// What is drawn, and in which colour:
//   each polygon object's triangles  mesh       gold, placed by the object's placement
//   its edge loops                    polylines  dim grey, placed alike
//   each holding tab's triangles      mesh       red
//   a relief's surface                mesh       gold, two triangles per grid cell
//   work area (machine x-y travel)    mesh       grey 0.29, alpha 0.35, under the part
//   work-area outline                 polylines  dark grey
//   machine boundary                  polylines  magenta, at the stock's top
//   machine exclusions, hatched       polylines  red, at the stock's top
//   stock box edges                   polylines  dark grey
//   program zero, maximum depth       see view_core/program_zero_marker.h
//
// GUI thread, inside the view's paint; every scene call takes the scene's
// lock on its own. Millimetres.
#include <memory>
#include <optional>
#include <vector>

#include "rv/bounding_box.h"
#include "rv/change_count.h"

class CGeometry;
class CJob;
struct CFace;
class CMachine;
class CPolyline;
class CRiveltoDoc;
class CStock;
class cam_setup;
class rvReliefModel;
namespace rvGL {
class RenderState;
}
namespace scene2 {
class scene;
}

// What DrawJob draws of a job; the stock may be missing.
struct JobPicture {
    std::vector<std::shared_ptr<cam_setup>> setups;
    std::shared_ptr<CStock> stock;
    std::vector<CPolyline> boundary;
    std::vector<CPolyline> exclusions;
};

// The scene objects of one document: the program draws through the one over
// scene2::scene::Get (the free functions below); tests make their own.
class DocumentMirror {
public:
    explicit DocumentMirror(scene2::scene& scene);
    // Removes its objects from the scene.
    ~DocumentMirror();
    DocumentMirror(const DocumentMirror&) = delete;
    DocumentMirror& operator=(const DocumentMirror&) = delete;

    // Mirrors the geometry and the work area of the machine's x-y travel
    // (centred under the part at its lowest z) unless the geometry's change
    // stamp matches the one mirrored last. An empty geometry removes them.
    void DrawGeometry(const std::shared_ptr<CGeometry>& geometry, const CMachine& machine);
    // Rebuilds the job's objects.
    void DrawJob(const std::shared_ptr<CJob>& job, rvGL::RenderState* view, bool interacting);
    void DrawJob(const JobPicture& job, rvGL::RenderState* view, bool interacting);

    const std::vector<int>& GeometryIds() const { return geometryIds_; }
    const std::vector<int>& JobIds() const { return jobIds_; }
    const std::vector<int>& WorkAreaIds() const { return workAreaIds_; }

private:
    scene2::scene& scene_;
    std::vector<int> geometryIds_;
    std::vector<int> jobIds_;
    std::vector<int> workAreaIds_;
    std::optional<ChangeCount> mirrored_;  // stamp of the geometry in the scene
};

// DocumentMirror over the process-wide buffer-object scene. The render state
// gives the camera's axes for the program-zero letters.
void DrawGeometry(std::shared_ptr<CGeometry> geometry, rvGL::RenderState* state, const CMachine& machine);
void DrawJob(std::shared_ptr<CJob> job, rvGL::RenderState* state, bool interacting);

// Appends the relief's surface to faces: for each grid cell (ix, iy) with
// corners a = (ix, iy), b = (ix + 1, iy), c = (ix + 1, iy + 1),
// d = (ix, iy + 1) at their world points, the faces (a, b, d) and (c, d, b),
// each with the cross product of its first two edges as normal, not
// normalised (the view normalises). 2 (nx − 1)(ny − 1) faces for a grid of
// nx × ny points; none without a grid or one a single point wide or high.
// Reads one snapshot of the grid, so a grid replaced meanwhile (smoothing
// on a worker) is met whole, old or new.
void ReliefToTriangles(const rvReliefModel& relief, std::vector<CFace>& faces);

// 0.1 inch (2.54 mm), whatever the job.
double GetHatchSpacing(const std::shared_ptr<CJob>& job);

// The box of the process-wide buffer-object scene (the job is not read).
BoundingBox GetBufferSceneBounds(const std::shared_ptr<CJob>& job);
// The union of the stock's box, its top raised by the stored retract
// setting, the scene's box (with a job) and the geometry's extents: the
// depth range of the view before a render controller is installed.
BoundingBox GetDocumentBounds(CRiveltoDoc& doc, scene2::scene& scene);
