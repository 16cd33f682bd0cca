#include "commands/arrange_session.h"

#include "commands/ray_intersect.h"
#include "view_core/scene.h"
#include "view_core/shape_builders.h"

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/face.h"

#include <spdlog/spdlog.h>

#include <cwctype>

ArrangeSession::ArrangeSession(std::shared_ptr<CPolygonModel2> model, const BoundingBox& stockBox, bool displayMM,
                               rv::scene& scene, std::function<void()> redraw)
    : model_(std::move(model)),
      stockBox_(stockBox),
      displayMM_(displayMM),
      scene_(scene),
      redraw_(std::move(redraw))
{
    // The red square, 100 x 100 mm at z 0, until the first selection.
    const std::vector<CFace> square = {
        CFace(Point(0, 0, 0), Point(100, 0, 0), Point(0, 100, 0), Point(0, 0, 1)),
        CFace(Point(100, 100, 0), Point(100, 0, 0), Point(0, 100, 0), Point(0, 0, -1)),
    };
    marker_ = scene_.AddTriangles(square, scene_color(1, 0, 0, 1));
    geometryBox_ = model_->GetBoundsFiltered(true);
    for (const auto& object : model_->GetObjectList()) saved_.push_back({object, object->GetTransform()});
}

ArrangeSession::~ArrangeSession()
{
    // A session left without an ending (the program closing) drops its moves.
    EndArrange(false);
}

bool ArrangeSession::OnViewMouse(const ViewPointer& pointer)
{
    if (!model_) return false;
    if (pointer.rightPressed) {
        for (const SavedPlacement& s : saved_) s.object->SetTransform(s.placement);
        saved_.clear();
        EndArrange(false);
        return false;
    }
    if (!pointer.lineValid) return false;

    const auto& objects = model_->GetObjectList();
    int picked = -1;
    double best = 0.0;
    bool hit = false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const BoundingBox box = objects[i]->GetBounds();
        Point entry;
        if (!box.IsValid() || !RayIntersectBox(pointer.origin, pointer.direction, box.min, box.max, entry)) continue;
        hit = true;
        if (picked < 0 || best > box.Volume()) {
            picked = static_cast<int>(i);
            best = box.Volume();
        }
    }
    int selected = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i]->SetHighlighted(static_cast<int>(i) == picked);
        if (objects[i]->IsSelected()) ++selected;
    }
    // Counted before this click's toggle: the dialog follows at the next event.
    if (panel_) panel_->EnableActions(selected);

    if (picked >= 0 && pointer.leftPressed) {
        const auto& object = objects[static_cast<std::size_t>(picked)];
        object->SetSelected(!object->IsSelected());
        const BoundingBox selection = SelectionBounds();
        if (selection.IsValid()) {
            selectionCentre_ = selection.Center();
            std::vector<CFace> cube;
            AddCubeTriangles(selectionCentre_, kMarkerEdge, cube);
            marker_ = scene_.AddTriangles(cube, scene_color(0, 0, 1, 1));
        } else {
            marker_.reset();
        }
    }

    Point onFloor;
    if (RayIntersectPlane(pointer.origin, pointer.direction, Point(0, 0, 1), Point(0, 0, geometryBox_.min.z),
                          onFloor))
        spdlog::info("Plane Inter {:.2f},{:.2f},{:.2f}", onFloor.x, onFloor.y, onFloor.z);
    Redraw();
    return hit;
}

bool ArrangeSession::OnViewKey(const ViewKeyPress& key, bool keyDown)
{
    if (!model_ || !keyDown || key.autoRepeat) return false;
    if (key.code == ViewKeyPress::kEscape || key.code == ViewKeyPress::kBackspace) {
        EndArrange(false);
        return true;
    }
    if (key.code == ViewKeyPress::kEnter) {
        EndArrange(true);
        return true;
    }
    const double step = displayMM_ ? kStepMM : kStepInch;
    Point move;
    switch (key.code) {
    case ViewKeyPress::kRight: move.x = step; break;
    case ViewKeyPress::kLeft: move.x = -step; break;
    case ViewKeyPress::kUp: move.y = step; break;
    case ViewKeyPress::kDown: move.y = -step; break;
    default: break;
    }
    // A letter alone turns by +45 degrees, with Shift by -45.
    const wchar_t c = key.shift ? key.character : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key.character)));
    double rx = 0.0;
    double ry = 0.0;
    double rz = 0.0;
    switch (c) {
    case L'x': rx = kTurnDegrees; break;
    case L'X': rx = -kTurnDegrees; break;
    case L'y': ry = kTurnDegrees; break;
    case L'Y': ry = -kTurnDegrees; break;
    case L'z': rz = kTurnDegrees; break;
    case L'Z': rz = -kTurnDegrees; break;
    default: break;
    }
    if (rx == 0.0 && ry == 0.0 && rz == 0.0 && move == Point()) return false;
    for (const auto& object : model_->GetObjectList()) {
        if (!object->IsSelected()) continue;
        ModelTransform t = object->GetTransform();
        t.Rotate(rx, ry, rz);
        t.TranslateBy(move);
        object->SetTransform(t);
    }
    Redraw();
    return true;
}

void ArrangeSession::FlipSelected()
{
    if (!model_ || !SelectionBounds().IsValid()) return;
    for (const auto& object : model_->GetObjectList()) {
        if (!object->IsSelected()) continue;
        ModelTransform t = object->GetTransform();
        t.Rotate(180, 0, 0);
        object->SetTransform(t);
    }
    Redraw();
}

void ArrangeSession::AlignSelectedZ(bool toBottom, double offset)
{
    if (!model_) return;
    for (const auto& object : model_->GetObjectList()) {
        if (!object->IsSelected()) continue;
        const BoundingBox placed = object->GetTransformedBounds();
        const double dz =
            toBottom ? stockBox_.min.z - placed.min.z + offset : stockBox_.max.z - placed.max.z - offset;
        ModelTransform t = object->GetTransform();
        t.Translate(0, 0, dz);
        object->SetTransform(t);
    }
}

void ArrangeSession::EndArrange(bool apply)
{
    if (!model_) return;
    for (const auto& object : model_->GetObjectList()) {
        object->SetSelected(false);
        object->SetHighlighted(false);
        if (!apply) object->SetTransform(ModelTransform());
    }
    if (apply) {
        keptMotions_ = PlacementMotions(*model_);
        model_->ApplyPlacements();
    }
    kept_ = apply;
    model_.reset();
    marker_.reset();
    if (panel_) panel_->Close();
    panel_ = nullptr;
    Redraw();
}

BoundingBox ArrangeSession::SelectionBounds() const
{
    BoundingBox box;
    for (const auto& object : model_->GetObjectList())
        if (object->IsSelected()) box.Union(object->GetTransformedBounds());
    return box;
}

void ArrangeSession::Redraw() const
{
    if (redraw_) redraw_();
}
