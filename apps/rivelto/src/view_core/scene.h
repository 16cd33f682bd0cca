#pragma once
// rv::scene: the process-wide container of transient drawables that code
// outside the document shows in the 3-D view (pick highlights, previews of
// interactive commands, the cutter-location net), drawn every frame in
// immediate mode. Whoever adds a drawable holds its only owning handle; the
// scene keeps a weak reference, so a drawable shows exactly as long as a
// handle lives and disappears at the next frame after the last one is
// released. There is no remove.
//
// Threads: adding and the bounds take the scene's mutex and need no OpenGL
// context, so workers may add while the GUI thread draws. Draw holds the
// mutex only while it prunes and takes a snapshot. The object setters are
// not synchronised with drawing: call them on the GUI thread or before the
// object is first drawn. Coordinates are millimetres.
#include <glm/mat4x4.hpp>

#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/polylinef.h"
#include "view_core/scene_color.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace rvGL {
class RenderState;
}

namespace rv {

class scene_object {
public:
    virtual ~scene_object() = default;
    // Takes effect at the next draw.
    virtual void SetColor(scene_color color) = 0;
    // True (the default): drawn in the depth-tested passes. False: drawn
    // over everything, without the depth test.
    virtual void SetDepthTested(bool depthTested) = 0;
    // True (the default): triangles are lit. False: they are drawn flat in
    // their colour, without lighting. Lines are never lit.
    virtual void SetShaded(bool shaded) = 0;
    // The model matrix (column-major), applied from the next draw on.
    virtual void SetTransform(const glm::mat4& matrix) = 0;
    virtual void SetVisible(bool visible) = 0;
    // The box of the triangles mapped by the applied matrix; lines give an
    // invalid box.
    virtual BoundingBox GetBounds() const = 0;
};

// The one kind of drawable: triangles (drawn lit) or polylines (drawn as
// line strips), never both. Its fields are read by the view's drawing code.
class real_object final : public scene_object {
public:
    real_object(std::vector<CFace> faces, std::vector<CPolylinef> polylines, scene_color c);

    void SetColor(scene_color c) override;
    void SetDepthTested(bool on) override { depthTested = on; }
    void SetShaded(bool on) override { shaded = on; }
    void SetTransform(const glm::mat4& m) override;
    void SetVisible(bool on) override { visible = on; }
    BoundingBox GetBounds() const override;

    // Moves the pending matrix and colour into place (at each draw).
    void ApplyPending();
    bool IsTransparent() const { return color.IsTransparent(); }

    std::vector<CFace> triangles;
    std::vector<CPolylinef> lines;
    glm::mat4 matrix{1.0f};
    scene_color color;
    bool visible = true;
    bool depthTested = true;
    bool shaded = true;
    bool hasTransform = false;  // only then is the matrix multiplied in
    glm::mat4 pendingMatrix{1.0f};
    bool pendingMatrixSet = false;
    scene_color pendingColor;
    bool pendingColorSet = false;
};

// The five passes of a frame, in order, with the switches each sets first:
// 1 lit, depth-tested opaque triangles; 2 unlit depth-tested lines;
// 3 lit transparent triangles, blended without depth writes; 4 lit
// triangles without depth test; 5 unlit lines without depth test. A
// transparent object that is not depth-tested is drawn in passes 3 and 4.
struct ScenePass {
    bool lighting;
    bool depthTest;
    bool blended;
};
inline constexpr int kScenePassCount = 5;
ScenePass GetScenePass(int pass);  // pass 1 to 5
// Whether the object is drawn in the pass.
bool DrawnInPass(const real_object& object, int pass);
// Whether the object's triangles are lit when drawn in the pass: only in a
// lit pass, and only when the object is shaded.
bool LitInPass(const real_object& object, int pass);

class scene {
public:
    // An empty scene. The program draws the one Get returns; tests make
    // their own.
    scene() = default;
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    // The process-wide scene, made on the first call (thread-safe).
    static scene* Get();

    std::shared_ptr<scene_object> AddPolyline(const CPolylinef& polyline, scene_color color);
    std::shared_ptr<scene_object> AddPolylines(const std::vector<CPolylinef>& polylines, scene_color color);
    std::shared_ptr<scene_object> AddTriangles(const std::vector<CFace>& faces, scene_color color);
    // One triangle object of an axis-aligned cube of half-edge halfEdge (mm)
    // about every centre.
    std::shared_ptr<scene_object> AddCubes(const std::vector<Pointf>& centres, double halfEdge, scene_color color);

    // Draws every live object in the five passes, with OpenGL on the calling
    // thread. Defined with the view, in the window library.
    void Draw(rvGL::RenderState& state);
    // The union of the live objects' valid boxes; invalid when none.
    BoundingBox GetBounds();

    // Drawing's first step: drops the expired references, applies every
    // live object's pending state and returns the objects in order of
    // addition; the list keeps them alive until drawing ends.
    std::vector<std::shared_ptr<real_object>> TakeSnapshot();
    // References held, expired ones included until the next snapshot.
    std::size_t ReferenceCount();

private:
    std::shared_ptr<scene_object> Add(std::vector<CFace> faces, std::vector<CPolylinef> polylines, scene_color color);

    std::mutex mutex_;
    std::vector<std::weak_ptr<real_object>> objects_;
};

// The twelve faces of the axis-aligned cube about centre with half-edge s,
// in float arithmetic, appended in the scene's order (rv::scene::AddCubes).
void AppendSceneCube(const Pointf& centre, double s, std::vector<CFace>& faces);

}  // namespace rv
