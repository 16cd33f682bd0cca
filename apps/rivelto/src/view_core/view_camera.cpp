#include "view_core/view_camera.h"

#include "app/unit_constants.h"
#include "rv/plane.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

using rivelto_units::kDegToRad;

// ------------------------------------------------------------------- camera

void ViewCamera::Zoom(int steps)
{
    if (steps == 0) return;
    const double f = 1.0 + std::abs(steps) * 0.01;
    zoom_ = steps > 0 ? zoom_ * f : zoom_ / f;
    if (zoom_ < kMinZoom) zoom_ = kMinZoom;
    MarkStale();
}

void ViewCamera::ZoomAt(int steps, int x, int y)
{
    const double before = zoom_;
    Zoom(steps);
    const double after = zoom_;
    // Zoom keeps at least kMinZoom, so the divisor is never 0. Zooming out
    // moves the point slightly past the mouse because the divisor is then
    // the old zoom.
    const double d = std::min(before, after);
    const double e = x - viewportWidth_ / 2.0;
    const double f = y - viewportHeight_ / 2.0;
    Pan(static_cast<int>(-e / d * (before - after)), static_cast<int>(f / d * (before - after)));
}

void ViewCamera::Rotate(int dx, int dy)
{
    if (viewportWidth_ <= 0.0 || viewportHeight_ <= 0.0) return;
    const double k = zoom_ * std::atan(fieldOfView_ * kDegToRad / 2.0) * 2.0;
    if (dx != 0) angleZ_ += 300.0 * std::atan(dx * (viewportWidth_ / viewportHeight_) * k / viewportWidth_ / zoom_);
    if (dy != 0) angleX_ += 300.0 * std::atan(dy * k / viewportHeight_ / zoom_);
    MarkStale();
}

void ViewCamera::Pan(int dx, int dy)
{
    if (viewportWidth_ <= 0.0 || viewportHeight_ <= 0.0) return;
    pan_ += Point(1, 0, 0) * (dx / viewportWidth_ * zoom_ * 2.0 * Aspect());
    pan_ += Point(0, 1, 0) * (dy / viewportHeight_ * zoom_ * 2.0);
    MarkStale();
}

void ViewCamera::PanEye(double dx, double dy)
{
    pan_ += Point(1, 0, 0) * (dx * zoom_);
    pan_ += Point(0, 1, 0) * (dy * zoom_);
    MarkStale();
    SetupView();
}

void ViewCamera::SetCenter(const Point& p)
{
    SetupView();
    const Point e = WorldToEye(p);
    PanEye(-e.x, -e.y);
}

void ViewCamera::FitBox(const Point& min, const Point& max)
{
    SetupView();
    BoundingBox eye;
    const Point d = max - min;
    for (int i = 0; i < 8; ++i) {
        const Point corner(min.x + ((i & 1) ? d.x : 0.0), min.y + ((i & 2) ? d.y : 0.0),
                           min.z + ((i & 4) ? d.z : 0.0));
        eye.Extend(WorldToEye(corner));
    }
    const double a = zoom_ * eye.Size().y / 2.0;
    const double b = zoom_ * eye.Size().x / (2.0 * Aspect());
    // A box without extent across the view would give zoom 0 (scale 1/0).
    zoom_ = std::max({a, b, kMinZoom});
    MarkStale();
}

void ViewCamera::SetTopView()
{
    angleX_ = 0.0;
    angleZ_ = 0.0;
    pan_ = Point();
    MarkStale();
}

void ViewCamera::SetIsoView()
{
    angleX_ = -45.0;
    angleZ_ = 45.0;
    pan_ = Point();
    MarkStale();
}

void ViewCamera::SetRotation(double angleZ, double angleX)
{
    angleZ_ = angleZ;
    angleX_ = angleX;
    MarkStale();
}

void ViewCamera::SetPan(const Point& pan)
{
    pan_ = pan;
    MarkStale();
}

void ViewCamera::ResetPan()
{
    SetPan(Point());
}

void ViewCamera::SetViewport(int width, int height)
{
    viewportWidth_ = std::max(width, 0);
    viewportHeight_ = std::max(height, 0);
    MarkStale();
}

void ViewCamera::GetViewportSize(int& width, int& height) const
{
    width = static_cast<int>(viewportWidth_);
    height = static_cast<int>(viewportHeight_);
}

double ViewCamera::Aspect() const
{
    if (viewportWidth_ <= 0.0 || viewportHeight_ <= 0.0) return 1.0;
    return viewportWidth_ / viewportHeight_;
}

void ViewCamera::SetStockBox(const BoundingBox& box)
{
    if (box == stockBox_) return;
    stockBox_ = box;
    MarkStale();
}

// ------------------------------------------------------------------- frame

void ViewCamera::SetupView()
{
    const float aspect = static_cast<float>(Aspect());
    projectionF_ = glm::ortho(-aspect, aspect, -1.0f, 1.0f, static_cast<float>(near_), static_cast<float>(far_));

    Point c;
    double eyeDistance = 10.0;
    if (stockBox_.IsValid()) {
        c = stockBox_.Center();
        const Point size = stockBox_.Size();
        eyeDistance = std::max(size.x + size.y + size.z, 10.0);
    }
    const float s = static_cast<float>(1.0 / zoom_);
    glm::mat4 m = glm::lookAt(glm::vec3(0.0f, 0.0f, static_cast<float>(eyeDistance)), glm::vec3(0.0f),
                              glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::scale(m, glm::vec3(s, s, s));
    m = glm::translate(m, glm::vec3(static_cast<float>(pan_.x), static_cast<float>(pan_.y), static_cast<float>(pan_.z)));
    m = glm::rotate(m, static_cast<float>(angleX_ * kDegToRad), glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, static_cast<float>(angleZ_ * kDegToRad), glm::vec3(0.0f, 0.0f, 1.0f));
    m = glm::translate(m, glm::vec3(static_cast<float>(-c.x), static_cast<float>(-c.y), static_cast<float>(-c.z)));
    modelViewF_ = m;

    const float* mv = glm::value_ptr(modelViewF_);
    const float* pr = glm::value_ptr(projectionF_);
    for (int i = 0; i < 16; ++i) {
        modelView_[i] = mv[i];
        projection_[i] = pr[i];
    }
    viewport_[0] = 0;
    viewport_[1] = 0;
    viewport_[2] = static_cast<int>(viewportWidth_);
    viewport_[3] = static_cast<int>(viewportHeight_);
    matricesValid_ = true;
    frustum_.Update(pr, mv);
    UpdateViewAxes();
}

void ViewCamera::UpdateViewAxes()
{
    const double* m = modelView_;
    rightAxis_ = Point(m[0], m[4], m[8]);
    upAxis_ = Point(m[1], m[5], m[9]);
    backAxis_ = Point(m[2], m[6], m[10]);
    axesValid_ = true;
    const ViewState state{1.0 / zoom_, rightAxis_, upAxis_, backAxis_};
    if (!(state == viewState_)) {
        viewState_ = state;
        OnViewStateChanged(viewState_);
    }
}

void ViewCamera::UpdateDepthRange(const std::vector<BoundingBox>& worldBoxes)
{
    SetupView();
    sceneBox_.Reset();
    for (const BoundingBox& box : worldBoxes)
        if (box.IsValid()) AddBoxToSceneBounds(box);
    // An empty scene box is (0, 0, 0) twice: the range [0, 1].
    near_ = -sceneBox_.max.z;
    far_ = std::max(-sceneBox_.min.z + 1.0, near_ + 1.0);
    MarkStale();
}

void ViewCamera::AddBoxToSceneBounds(const BoundingBox& box)
{
    const Point d = box.Size();
    for (int i = 0; i < 8; ++i) {
        const Point corner(box.min.x + ((i & 1) ? d.x : 0.0), box.min.y + ((i & 2) ? d.y : 0.0),
                           box.min.z + ((i & 4) ? d.z : 0.0));
        sceneBox_.Extend(WorldToEye(corner));
    }
}

// ------------------------------------------------------------------- projections

Point ViewCamera::WorldToEye(const Point& p)
{
    if (!matricesValid_) SetupView();
    const glm::vec4 e = modelViewF_ * glm::vec4(static_cast<float>(p.x), static_cast<float>(p.y),
                                                static_cast<float>(p.z), 1.0f);
    return Point(e.x, e.y, e.z);
}

Pointf ViewCamera::WorldToScreen(const Pointf& p)
{
    if (!matricesValid_) SetupView();
    double x = p.x;
    double y = p.y;
    double z = p.z;
    ProjectPoint(x, y, z);
    return Pointf(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

bool ViewCamera::ProjectPoint(double& x, double& y, double& z) const
{
    // gluProject: the point through the model-view, then the projection
    // (column-major, element 4c + r), divided by w, mapped to the viewport.
    const double in[4] = {x, y, z, 1.0};
    double eye[4];
    double clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = modelView_[r] * in[0] + modelView_[4 + r] * in[1] + modelView_[8 + r] * in[2] + modelView_[12 + r] * in[3];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection_[r] * eye[0] + projection_[4 + r] * eye[1] + projection_[8 + r] * eye[2] +
                  projection_[12 + r] * eye[3];
    if (clip[3] == 0.0) return false;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    const double nz = clip[2] / clip[3];
    x = viewport_[0] + viewport_[2] * (nx * 0.5 + 0.5);
    y = viewport_[1] + viewport_[3] * (ny * 0.5 + 0.5);
    z = nz * 0.5 + 0.5;
    return true;
}

bool ViewCamera::ScreenToWorld(const Point& window, Point& world, Point& direction) const
{
    const double w = viewport_[2];
    const double h = viewport_[3];
    if (w <= 0.0 || h <= 0.0) return false;
    const glm::vec4 ndc(static_cast<float>(2.0 * window.x / w - 1.0), static_cast<float>(1.0 - 2.0 * window.y / h),
                        0.0f, 1.0f);
    const glm::vec4 p = glm::inverse(projectionF_ * modelViewF_) * ndc;
    world = Point(p.x, p.y, p.z);
    const glm::vec4 d = glm::inverse(modelViewF_) * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f);
    direction = Point(d.x, d.y, d.z);
    return direction.TryMakeUnit();
}

bool ViewCamera::GetPickRay(int x, int y, Point& nearPoint, Point& farPoint) const
{
    if (!frustum_.IsInitialized()) return false;
    int w = 0;
    int h = 0;
    GetViewportSize(w, h);
    if (w <= 0 || h <= 0) return false;
    const Plane nearPlane = frustum_.GetNearPlane();
    const Plane farPlane = frustum_.GetFarPlane();
    const Plane top = frustum_.GetTopPlane();
    const Plane bottom = frustum_.GetBottomPlane();
    const Plane left = frustum_.GetLeftPlane();
    const Plane right = frustum_.GetRightPlane();
    Point ntl, ntr, nbl, ftl, ftr, fbl;
    if (!IntersectThreePlanes(nearPlane, top, left, ntl) || !IntersectThreePlanes(nearPlane, top, right, ntr) ||
        !IntersectThreePlanes(nearPlane, bottom, left, nbl) || !IntersectThreePlanes(farPlane, top, left, ftl) ||
        !IntersectThreePlanes(farPlane, top, right, ftr) || !IntersectThreePlanes(farPlane, bottom, left, fbl))
        return false;
    const double fx = static_cast<double>(x) / w;
    const double fy = static_cast<double>(y) / h;
    nearPoint = ntl + (ntr - ntl) * fx + (nbl - ntl) * fy;
    farPoint = ftl + (ftr - ftl) * fx + (fbl - ftl) * fy;
    return true;
}

bool ViewCamera::PickRayHit(int x, int y, const Plane& plane, Point& out) const
{
    Point nearPoint;
    Point farPoint;
    if (!GetPickRay(x, y, nearPoint, farPoint)) return false;
    const int hit = IntersectLinePlane(plane, nearPoint, farPoint, out);
    return hit == 1 || hit == 2;
}

void ViewCamera::GetViewAxes(Point& up, Point& right)
{
    if (!axesValid_) SetupView();
    up = upAxis_;
    right = rightAxis_;
}

void ViewCamera::GetViewAxes(Point& up, Point& right, Point& back)
{
    GetViewAxes(up, right);
    back = backAxis_;
}
