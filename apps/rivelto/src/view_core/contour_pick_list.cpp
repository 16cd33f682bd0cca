#include "view_core/contour_pick_list.h"

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/exception.h"

#include <algorithm>

bool ContourPickList::CollectContours(const std::shared_ptr<CGeometry>& geometry,
                              const std::vector<ContourSelection>& previous)
{
    contours_.clear();
    const auto model = std::dynamic_pointer_cast<CPolygonModel2>(geometry);
    if (!model) return false;
    for (const CPolygonModel2::ObjectPtr& object : model->GetObjectList()) {
        for (const PolygonEdge& edge : *object->GetEdges()) {
            PickContour contour;
            contour.path = edge.polyline;
            contour.uuid = edge.uuid;
            contour.index = static_cast<int>(contours_.size());
            contour.pickable = edge.polyline.Size() >= 3;
            contours_.push_back(std::move(contour));
        }
    }
    for (const ContourSelection& entry : previous) {
        const auto match = std::find_if(contours_.begin(), contours_.end(),
                                        [&entry](const PickContour& c) { return c.uuid == entry.uuid; });
        if (match == contours_.end() || !match->pickable) continue;
        match->selected = true;
        match->flip = entry.flip;
        Offset(*match);
    }
    return true;
}

void ContourPickList::Toggle(std::size_t i)
{
    if (i >= contours_.size() || !contours_[i].pickable) return;
    PickContour& contour = contours_[i];
    contour.selected = !contour.selected;
    if (!contour.selected) {
        contour.order = 0;
        return;
    }
    Offset(contour);
    int latest = 0;
    for (const PickContour& c : contours_) latest = std::max(latest, c.order);
    contour.order = latest + 1;
    std::stable_sort(contours_.begin(), contours_.end(),
                     [](const PickContour& a, const PickContour& b) { return a.order > b.order; });
}

PickContour* ContourPickList::ContourOfRow(int row)
{
    if (row < 0) return nullptr;
    for (PickContour& contour : contours_) {
        if (!contour.selected) continue;
        if (row-- == 0) return &contour;
    }
    return nullptr;
}

bool ContourPickList::ToggleFlip(int row)
{
    PickContour* contour = ContourOfRow(row);
    if (!contour) return false;
    contour->flip = !contour->flip;
    Offset(*contour);
    return true;
}

bool ContourPickList::SetFlip(int row, bool flip)
{
    PickContour* contour = ContourOfRow(row);
    if (!contour || contour->flip == flip) return false;
    return ToggleFlip(row);
}

bool ContourPickList::Deselect(int row)
{
    PickContour* contour = ContourOfRow(row);
    if (!contour) return false;
    // Its order stays: it was clicked once, and a later click outranks it.
    contour->selected = false;
    return true;
}

std::vector<ContourPickList::Row> ContourPickList::Rows() const
{
    std::vector<Row> rows;
    for (const PickContour& contour : contours_) {
        if (!contour.selected) continue;
        rows.push_back({L"Polyline " + std::to_wstring(contour.index) + L" " + (contour.flip ? L"(FLIPPED)" : L""),
                        contour.flip});
    }
    return rows;
}

std::vector<ContourSelection> ContourPickList::GetSelections() const
{
    std::vector<ContourSelection> chosen;
    for (const PickContour& contour : contours_)
        if (contour.selected) chosen.push_back(static_cast<const ContourSelection&>(contour));
    return chosen;
}

std::vector<CPolylinef> ContourPickList::ChosenPaths() const
{
    std::vector<CPolylinef> paths;
    for (const PickContour& contour : contours_)
        if (contour.selected) paths.push_back(contour.path);
    return paths;
}

std::vector<CPolylinef> ContourPickList::OffsetPaths() const
{
    std::vector<CPolylinef> paths;
    for (const PickContour& contour : contours_)
        if (contour.selected) paths.insert(paths.end(), contour.offsets.begin(), contour.offsets.end());
    return paths;
}

void ContourPickList::Offset(PickContour& contour) const
{
    try {
        contour.Offset(offsetDistance_);
    } catch (const rv::Exception&) {
        contour.offsets.clear();
    }
}
