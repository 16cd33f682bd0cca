#pragma once
// ArrangeSession: one run of "arrange", where the user places the objects of
// a polygon model by hand in the 3-D view. A click picks the object whose
// stored box the pick line meets (the smallest box among several) and
// toggles its selection; the arrow keys move the selected objects by 5 mm
// (a quarter inch in inch display) in X or Y; x, y and z turn them by +45
// degrees about that axis, with Shift by -45. The moves live in each
// object's placement until the end: Enter, "Done" or the dialog's close box
// bake them into the triangles; Escape, Backspace or a right click drop
// them.
//
// The session draws a red 100 x 100 mm square at z 0 until the first
// selection, then a blue 3 mm cube at the centre of the selection's box.
// It changes only the model's objects: the command that runs it tells the
// document after a kept arrangement. GUI thread only.
#include "dialog_logic/arrange_target.h"
#include "ui/ui_host.h"
#include "ui/view_input.h"

#include "rivelto/selection_carry.h"
#include "rv/bounding_box.h"
#include "rv/model_transform.h"
#include "rv/point.h"

#include <functional>
#include <memory>
#include <vector>

class CPolygonModel2;
class rvPolygonObject;
namespace rv {
class scene;
class scene_object;
}  // namespace rv

class ArrangeSession : public dlgArrangeTarget, public ViewInputTarget {
public:
    // The arrow keys' step: millimetres, and a quarter inch.
    static constexpr double kStepMM = 5.0;
    static constexpr double kStepInch = 6.35;
    static constexpr double kTurnDegrees = 45.0;
    static constexpr double kMarkerEdge = 3.0;  // mm

    // Keeps every object's placement and shows the red square in scene.
    // model is not null; stockBox is the job's stock (mm); redraw asks the
    // view for a frame (may be empty).
    ArrangeSession(std::shared_ptr<CPolygonModel2> model, const BoundingBox& stockBox, bool displayMM,
                   rv::scene& scene, std::function<void()> redraw);
    ~ArrangeSession() override;
    ArrangeSession(const ArrangeSession&) = delete;
    ArrangeSession& operator=(const ArrangeSession&) = delete;

    // The dialog the session enables by the selection and closes at the
    // end; not owned, may be null.
    void SetPanel(UiHost::ArrangePanel* panel) { panel_ = panel; }

    // --- ViewInputTarget. After the end neither consumes anything.
    // A right press drops the arrangement and is not consumed. Any other
    // event highlights the object under the line and, for a left press,
    // toggles its selection; consumed when the line meets some object.
    bool OnViewMouse(const ViewPointer& pointer) override;
    // Key presses only, not repeats: Escape and Backspace drop, Enter
    // keeps, the arrows move and the letters turn (consumed even with
    // nothing selected); any other key is not consumed.
    bool OnViewKey(const ViewKeyPress& key, bool keyDown) override;

    // --- dlgArrangeTarget
    void FlipSelected() override;
    void AlignSelectedZ(bool toBottom, double offset) override;
    void OnDone() override { EndArrange(true); }

    // Clears selection and highlight; apply bakes every placement
    // (CPolygonModel2::ApplyPlacements), otherwise every placement becomes
    // the identity. Closes the panel, removes the marker, redraws. Nothing
    // after the first end.
    void EndArrange(bool apply);

    bool IsArranging() const { return model_ != nullptr; }
    // The arrangement ended and was baked.
    bool WasKept() const { return kept_; }
    // How each selection made on the part moves with a kept arrangement
    // (the placements as they were baked); empty before.
    const SelectionMotion& KeptMotions() const { return keptMotions_; }
    // The drawable shown now (square or cube); null once removed.
    const std::shared_ptr<rv::scene_object>& Marker() const { return marker_; }
    // The centre of the selection's box at the last selecting click (mm).
    Point SelectionCentre() const { return selectionCentre_; }

private:
    struct SavedPlacement {
        std::shared_ptr<rvPolygonObject> object;
        ModelTransform placement;
    };

    // The union of the selected objects' placed boxes; invalid for none.
    BoundingBox SelectionBounds() const;
    void Redraw() const;

    std::shared_ptr<CPolygonModel2> model_;
    BoundingBox geometryBox_;
    BoundingBox stockBox_;
    bool displayMM_;
    rv::scene& scene_;
    std::function<void()> redraw_;
    UiHost::ArrangePanel* panel_ = nullptr;
    std::shared_ptr<rv::scene_object> marker_;
    Point selectionCentre_;
    std::vector<SavedPlacement> saved_;
    bool kept_ = false;
    SelectionMotion keptMotions_;
};
