#pragma once
// ContourPickList: what the contour picker of the 3-D view knows without a
// window: every edge loop of the polygon geometry's objects, which of them
// the user has chosen (and in which order), each chosen loop's side and its
// preview offsets, and the rows of the picker's list window. The picker
// (view/polyline_picker.h) adds the clicks, the drawings and the window.
//
// Chosen loops come first in the list, the latest click first, then earlier
// clicks, then the loops chosen when the list was made; a row number counts
// chosen loops only, in list order. Millimetres, model coordinates.
#include <memory>
#include <string>
#include <vector>

#include "camlib/contour_selection.h"

class CGeometry;

// One edge loop of the geometry as the picker offers it.
struct PickContour : ContourSelection {
    int order = 0;          // the click that chose it (1, 2, …); 0 when not chosen by a click
    int index = 0;          // its place when the list was made, shown to the user
    bool selected = false;  // chosen
    bool pickable = true;   // may be clicked and highlighted (3 points or more)
};

class ContourPickList {
public:
    // An empty list whose chosen loops are previewed offset by
    // offsetDistance (mm; inside a closed loop, outside when flipped).
    explicit ContourPickList(double offsetDistance) : offsetDistance_(offsetDistance) {}

    // Replaces the list by the edge loops of every object of the geometry,
    // in order; loops of fewer than 3 points are not pickable. Each entry of
    // `previous` chooses the first pickable loop with its uuid, with its
    // flip; entries without one are dropped. False, with the list empty,
    // when the geometry is not a polygon model.
    bool CollectContours(const std::shared_ptr<CGeometry>& geometry, const std::vector<ContourSelection>& previous);

    const std::vector<PickContour>& Contours() const { return contours_; }
    // A click on the loop at list position i: a loop not chosen becomes the
    // latest click and moves to the front; a chosen one is dropped.
    void Toggle(std::size_t i);

    // The row operations of the list window; a row out of range (-1: no row
    // selected) does nothing and answers false. True when something changed.
    bool ToggleFlip(int row);
    bool SetFlip(int row, bool flip);
    bool Deselect(int row);

    // The rows: "Polyline {index} (FLIPPED)" or "Polyline {index} " (a blank
    // after the index), ticked for a flipped loop.
    struct Row {
        std::wstring text;
        bool ticked = false;
    };
    std::vector<Row> Rows() const;

    // The chosen loops in list order, as the operation keeps them.
    std::vector<ContourSelection> GetSelections() const;
    // The chosen loops' paths, and separately all their offset paths.
    std::vector<CPolylinef> ChosenPaths() const;
    std::vector<CPolylinef> OffsetPaths() const;

private:
    PickContour* ContourOfRow(int row);
    // Remakes the loop's offsets; a loop that cannot be offset (a path
    // beyond the clipping range) keeps none.
    void Offset(PickContour& contour) const;

    double offsetDistance_;
    std::vector<PickContour> contours_;
};
