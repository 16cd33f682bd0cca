#include "view_core/pickable.h"

#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "view_core/view_camera.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<Pickable*>& PickableRegistry()
{
    static std::vector<Pickable*> registry;
    return registry;
}

// The dispatch in progress (the last one once it ended).
ViewCamera* s_pickEngine = nullptr;
Point s_pickPoint;  // OpenGL window coordinates: y upwards, z 0
bool s_pickTaken = false;

template <class Offer>
bool Dispatch(ViewCamera* camera, double x, double y, Offer offer)
{
    s_pickEngine = camera;
    int width = 0;
    int height = 0;
    if (camera) camera->GetViewportSize(width, height);
    s_pickTaken = false;
    // The window's rows grow downwards, OpenGL's upwards from the bottom.
    s_pickPoint = Point(x, height - y, 0.0);
    // The size is read again before every call: a pickable made or removed
    // by a handler changes it.
    for (std::size_t i = 0; i < PickableRegistry().size() && !s_pickTaken; ++i)
        offer(*PickableRegistry()[i], static_cast<int>(i));
    return s_pickTaken;
}

bool HitWindowPolyline(const CPolyline& window, double tolerance)
{
    const double d = window.DistanceXY(s_pickPoint);
    if (d < 0.0 || !(d < 10.0 * tolerance)) return false;
    s_pickTaken = true;
    return true;
}

}  // namespace

Pickable::Pickable()
{
    PickableRegistry().push_back(this);
}

Pickable::~Pickable()
{
    auto& registry = PickableRegistry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

bool Pickable::HitPolyline(const CPolylinef& points, double tolerance)
{
    if (!s_pickEngine || points.Size() == 0) return false;
    CPolyline window;
    for (const Pointf& p : points.points_) {
        const Pointf s = s_pickEngine->WorldToScreen(p);
        window.Add(Point(s.x, s.y, s.z));
    }
    return HitWindowPolyline(window, tolerance);
}

bool Pickable::HitPolyline(const CPolyline& points, double tolerance)
{
    if (!s_pickEngine || points.Size() == 0) return false;
    CPolyline window;
    for (int i = 0; i < points.Size(); ++i) {
        const Pointf s = s_pickEngine->WorldToScreen(Pointf(points[i]));
        window.Add(Point(s.x, s.y, s.z));
    }
    return HitWindowPolyline(window, tolerance);
}

int GetPickableCount()
{
    return static_cast<int>(PickableRegistry().size());
}

Pickable* GetPickable(int index)
{
    return PickableRegistry()[static_cast<std::size_t>(index)];
}

bool PickClick(ViewCamera* camera, double x, double y)
{
    return Dispatch(camera, x, y, [](Pickable& p, int i) { p.OnClick(i); });
}

bool PickHover(ViewCamera* camera, double x, double y)
{
    return Dispatch(camera, x, y, [](Pickable& p, int i) { p.OnHover(i); });
}
