#include "view/gl_engine.h"

#include "app/preferences.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "view/render_controller.h"
#include "view/ui_callback.h"
#include "view_core/document_drawing.h"
#include "view_core/scene2.h"

#include <GL/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <vector>

namespace {

// The stock box of the document's job; invalid without one.
BoundingBox StockBox(CRiveltoDoc* doc)
{
    if (!doc) return BoundingBox();
    const std::shared_ptr<CJob> job = doc->GetJob();
    if (!job) return BoundingBox();
    const std::shared_ptr<CStock> stock = job->GetStock();
    return stock ? stock->GetBounds() : BoundingBox();
}

}  // namespace

CGLEngine::CGLEngine() = default;

CGLEngine::~CGLEngine()
{
    if (renderController_) renderController_->Detach();
}

// ------------------------------------------------------------------- render state

void CGLEngine::SetDepthTest(bool on)
{
    if (on) {
        if (depthTestState_ == 1) return;
        glDepthFunc(GL_LESS);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        depthTestState_ = 1;
    } else {
        if (depthTestState_ == 0) return;
        glDisable(GL_DEPTH_TEST);
        depthTestState_ = 0;
    }
}

void CGLEngine::SetLighting(bool on)
{
    if (on) {
        if (lightingState_ == 1) return;
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
        lightingState_ = 1;
    } else {
        if (lightingState_ == 0) return;
        glDisable(GL_LIGHTING);
        lightingState_ = 0;
    }
}

void CGLEngine::SetDefaultState()
{
    depthTestState_ = 1;
    lightingState_ = 1;
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
}

void CGLEngine::GetViewAxes(Point& up, Point& right)
{
    ViewCamera::GetViewAxes(up, right);
}

void CGLEngine::GetViewAxes(Point& up, Point& right, Point& back)
{
    ViewCamera::GetViewAxes(up, right, back);
}

// ------------------------------------------------------------------- frame

void CGLEngine::SetupView()
{
    SetStockBox(StockBox(document_.get()));
    ViewCamera::SetupView();
    glEnable(GL_NORMALIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(ProjectionF()));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(ModelViewF()));
    SetLightPosition();
}

void CGLEngine::InitLights()
{
    lightingState_ = -1;
    depthTestState_ = -1;
}

void CGLEngine::SetViewport(int width, int height)
{
    ViewCamera::SetViewport(width, height);
    int w = 0;
    int h = 0;
    GetViewportSize(w, h);
    glViewport(0, 0, w, h);
}

void CGLEngine::SetLightPosition()
{
    static const GLfloat kPosition[4] = {1.0f, 1.0f, 5.0f, 1.0f};
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, kPosition);
    glPopMatrix();
}

void CGLEngine::UpdateSceneBounds()
{
    std::vector<BoundingBox> boxes;
    if (renderController_)
        boxes.push_back(renderController_->GetBounds(IsInteracting(), document_.get()));
    else if (document_)
        boxes.push_back(GetDocumentBounds(*document_, *scene2::scene::Get()));
    // The ground: always part of the depth range.
    const double s = GetGridSpacing();
    const double h = s * std::trunc(std::ceil(GetGridExtent() / s));
    boxes.emplace_back(Point(-h, -h, -1.0), Point(h, h, 1.0));
    UpdateDepthRange(boxes);
}

void CGLEngine::Render()
{
    UpdateSceneBounds();
    SetupView();
    SetLightPosition();
    SetDefaultState();
    if (document_ && renderController_) renderController_->Draw(IsInteracting(), document_.get());
}

// ------------------------------------------------------------------- wiring

void CGLEngine::SetDocument(std::shared_ptr<CRiveltoDoc> document)
{
    document_ = std::move(document);
    MarkStale();
}

void CGLEngine::SetRenderController(std::shared_ptr<CRenderController> controller)
{
    if (renderController_) renderController_->Detach();
    renderController_ = std::move(controller);
    if (renderController_) renderController_->Attach(this);
}

void CGLEngine::OnViewStateChanged(const ViewState& state)
{
    if (uiCallback_) uiCallback_->OnViewChanged(state);
}
