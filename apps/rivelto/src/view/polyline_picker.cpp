#include "view/polyline_picker.h"

#include "view/dpi_scale.h"
#include "view_core/scene.h"
#include "view_core/scene_color.h"

#include "rv/translate.h"

PolylinePicker::PolylinePicker(wxWindow* parent, const std::shared_ptr<CGeometry>& geometry,
                               const std::vector<ContourSelection>& previous, std::function<void(bool)> callback,
                               double offsetDistance, const std::function<void(const std::wstring&)>& showError,
                               std::function<void()> redraw)
    : m_contours(offsetDistance), m_callback(std::move(callback)), m_redraw(std::move(redraw))
{
    CollectContours(geometry, previous, showError);
    const wxPoint corner = parent ? parent->GetScreenPosition() : wxDefaultPosition;
    m_dialog = new SelectDialog(parent, this);
    UpdateList();
    m_dialog->Move(corner);
    m_dialog->Show(true);
    UpdateDrawings();
}

void PolylinePicker::CollectContours(const std::shared_ptr<CGeometry>& geometry,
                                     const std::vector<ContourSelection>& previous,
                                     const std::function<void(const std::wstring&)>& showError)
{
    if (!m_contours.CollectContours(geometry, previous) && showError)
        showError(TranslateText("Contour toolpaths require a polygon geometry"));
}

PolylinePicker::~PolylinePicker()
{
    if (m_dialog) m_dialog->Destroy();
    NotifyOnce(false);
    m_hoverDrawing.reset();
    m_selectedDrawing.reset();
    m_offsetDrawing.reset();
    if (m_redraw) m_redraw();
}

void PolylinePicker::GetSelections(std::vector<ContourSelection>& out) const
{
    out = m_contours.GetSelections();
}

int PolylinePicker::LoopUnderMouse()
{
    const double tolerance = GetDPIScale();
    const std::vector<PickContour>& contours = m_contours.Contours();
    for (std::size_t i = 0; i < contours.size(); ++i)
        if (contours[i].pickable && HitPolyline(contours[i].path, tolerance)) return static_cast<int>(i);
    return -1;
}

bool PolylinePicker::OnClick(int)
{
    const int hit = LoopUnderMouse();
    if (hit < 0) return false;
    m_contours.Toggle(static_cast<std::size_t>(hit));
    UpdateList();
    UpdateDrawings();
    return true;
}

bool PolylinePicker::OnHover(int)
{
    const bool had = m_hoverDrawing != nullptr;
    m_hoverDrawing.reset();
    const int hit = LoopUnderMouse();
    if (hit >= 0) {
        m_hoverDrawing = rv::scene::Get()->AddPolyline(m_contours.Contours()[static_cast<std::size_t>(hit)].path,
                                                       color_red);
        m_hoverDrawing->SetDepthTested(false);
    }
    if ((had || hit >= 0) && m_redraw) m_redraw();
    return hit >= 0;
}

void PolylinePicker::ToggleFlip(int row)
{
    if (row < 0) return;
    if (m_contours.ToggleFlip(row)) UpdateList();
    UpdateDrawings();
}

void PolylinePicker::SetFlip(int row, bool flip)
{
    if (row < 0) return;
    if (m_contours.SetFlip(row, flip)) UpdateList();
    UpdateDrawings();
}

void PolylinePicker::Deselect(int row)
{
    if (row < 0) return;
    if (m_contours.Deselect(row)) UpdateList();
    UpdateDrawings();
}

bool PolylinePicker::Close(bool ok)
{
    m_selectedDrawing.reset();
    m_offsetDrawing.reset();
    if (m_redraw) m_redraw();
    NotifyOnce(ok);
    return true;
}

void PolylinePicker::NotifyOnce(bool ok)
{
    if (m_notified) return;
    m_notified = true;
    m_callback(ok);
}

void PolylinePicker::UpdateList()
{
    if (!m_dialog) return;
    m_dialog->UpdateList(m_contours.Rows());
}

void PolylinePicker::UpdateDrawings()
{
    rv::scene* scene = rv::scene::Get();
    m_selectedDrawing = scene->AddPolylines(m_contours.ChosenPaths(), color_red);
    m_offsetDrawing = scene->AddPolylines(m_contours.OffsetPaths(), color_magenta);
    if (m_redraw) m_redraw();
}
