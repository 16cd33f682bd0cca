#pragma once
// PolylinePicker: lets the user choose the contours of a contour or pocket
// toolpath in the 3-D view. While it lives it is a Pickable: a click on an
// edge loop of the geometry (within 10 pixels times the display scale)
// chooses or drops it, and the loop under the mouse is highlighted in red
// over everything. The chosen loops are drawn in red and their preview
// offsets in magenta; its list window (SelectDialog) shows a row per chosen
// loop, where the user flips a loop's side or drops it, and ends the pick
// with OK or Cancel, whereupon the picker calls its owner back once. The
// owner reads GetSelections and then deletes the picker, never from inside
// the callback.
//
// The list window is held by a weak reference: when its parent goes first
// and takes it along, the picker does not touch it again. GUI thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "view/select_contours_dialog.h"
#include "view_core/contour_pick_list.h"
#include "view_core/pickable.h"

#include <wx/weakref.h>

namespace rv {
class scene_object;
}

class PolylinePicker : public Pickable {
public:
    // The edge loops of geometry, the loops of `previous` chosen (by uuid),
    // previewed offset by offsetDistance (mm). The list window opens over
    // parent, its top-left corner on the parent's. A geometry that is not a
    // polygon model is told through showError, and the list stays empty.
    // redraw asks the view to draw again. callback(ok) is called once: true
    // for OK, false for Cancel or the picker's destruction without an answer.
    PolylinePicker(wxWindow* parent, const std::shared_ptr<CGeometry>& geometry,
                   const std::vector<ContourSelection>& previous, std::function<void(bool)> callback,
                   double offsetDistance, const std::function<void(const std::wstring&)>& showError,
                   std::function<void()> redraw);
    ~PolylinePicker() override;

    // The chosen loops in list order (out is emptied first).
    void GetSelections(std::vector<ContourSelection>& out) const;

    bool OnClick(int index) override;
    bool OnHover(int index) override;

    // The list window's row operations; a negative row does nothing.
    void ToggleFlip(int row);
    void SetFlip(int row, bool flip);
    void Deselect(int row);
    // Drops the chosen and offset drawings and answers the owner once.
    bool Close(bool ok);

    // For the view's tests: the list window (null once it is gone), the
    // loops, and whether each drawing exists.
    SelectDialog* GetDialog() const { return m_dialog.get(); }
    const ContourPickList& List() const { return m_contours; }
    bool IsHighlighting() const { return m_hoverDrawing != nullptr; }
    bool IsShowingChoice() const { return m_selectedDrawing != nullptr; }

private:
    // The loops of geometry with the previous choice; a geometry that is not
    // a polygon model is told through showError and leaves the list empty.
    void CollectContours(const std::shared_ptr<CGeometry>& geometry, const std::vector<ContourSelection>& previous,
                         const std::function<void(const std::wstring&)>& showError);
    // The first pickable loop under the mouse of the dispatch in progress.
    int LoopUnderMouse();
    void NotifyOnce(bool ok);
    void UpdateList();
    void UpdateDrawings();

    wxWeakRef<SelectDialog> m_dialog;
    ContourPickList m_contours;
    std::function<void(bool)> m_callback;
    std::shared_ptr<rv::scene_object> m_hoverDrawing;
    std::shared_ptr<rv::scene_object> m_selectedDrawing;
    std::shared_ptr<rv::scene_object> m_offsetDrawing;
    std::function<void()> m_redraw;
    bool m_notified = false;
};
