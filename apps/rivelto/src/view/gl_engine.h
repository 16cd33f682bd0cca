#pragma once
// CGLEngine: the camera of the 3-D view (ViewCamera) loaded into OpenGL, the
// render state every drawable draws against, and the owner of the render
// controller that draws the document. The canvas (GLView) makes one, gives
// it the viewport and the mouse drags and calls Render on every paint that
// draws.
//
// A frame: the depth range from the scene's box (the render controller's,
// or the document's before one is installed, and a ground box of ±100 mm),
// the view set up with it, the light placed, the default state set, then the
// controller draws the document's geometry, its job and the two scenes.
//
// Lighting: GL_LIGHT0 with OpenGL's initial values (ambient black, diffuse
// and specular white; light-model ambient 0.2), placed every frame at (1, 1,
// 5) in eye coordinates (it moves with the view), two-sided lighting and
// GL_NORMALIZE on. Drawables switch lighting and the depth test (always
// GL_LESS) only through SetLighting and SetDepthTest, which skip switches
// that would change nothing.
//
// GUI thread only; every operation that touches OpenGL needs the canvas's
// context current (the canvas makes it current at each paint and it stays
// current in between).
#include "view_core/render_state.h"
#include "view_core/view_camera.h"

#include <memory>

class CRenderController;
class CRiveltoDoc;
class UICallback;

class CGLEngine : public rvGL::RenderState, public ViewCamera {
public:
    CGLEngine();
    ~CGLEngine() override;
    CGLEngine(const CGLEngine&) = delete;
    CGLEngine& operator=(const CGLEngine&) = delete;

    // ---------------------------------------------------------------- render state
    void SetDepthTest(bool on) override;
    void SetLighting(bool on) override;
    void SetDefaultState() override;
    void GetViewAxes(Point& up, Point& right) override;
    void GetViewAxes(Point& up, Point& right, Point& back);

    // ---------------------------------------------------------------- frame
    // The camera's matrices from the document's stock, loaded into OpenGL
    // (GL_NORMALIZE on), then the light placed.
    void SetupView() override;
    // Forgets the state switches, so that the first switch of each reaches
    // OpenGL. It calls no OpenGL: the canvas calls it before its context was
    // ever current.
    void InitLights();
    // glViewport (0, 0, width, height) and the camera's viewport.
    void SetViewport(int width, int height) override;
    // One frame (see above).
    void Render();
    // GL_LIGHT0 at (1, 1, 5, 1) in eye coordinates.
    void SetLightPosition();
    // The depth range from the scene's boxes.
    void UpdateSceneBounds();

    // ---------------------------------------------------------------- wiring
    // The document drawn and looked at (its stock's centre); may be empty.
    void SetDocument(std::shared_ptr<CRiveltoDoc> document);
    CRiveltoDoc* GetDocument() const { return document_.get(); }
    // Detaches the installed controller, installs this one and attaches it
    // with this engine as its render state (an empty pointer draws nothing).
    void SetRenderController(std::shared_ptr<CRenderController> controller);
    std::shared_ptr<CRenderController> GetRenderController() const { return renderController_; }
    // The interactive command offered the view's input first; null removes.
    void SetUICallback(UICallback* callback) { uiCallback_ = callback; }
    UICallback* GetUICallback() const { return uiCallback_; }

protected:
    void OnViewStateChanged(const ViewState& state) override;

private:
    UICallback* uiCallback_ = nullptr;  // not owned
    std::shared_ptr<CRenderController> renderController_;
    std::shared_ptr<CRiveltoDoc> document_;
    int lightingState_ = -1;   // −1 not yet set, 0 off, 1 on
    int depthTestState_ = -1;
};
