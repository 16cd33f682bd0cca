#include "window/view_area.h"

#include "app/application.h"
#include "view/dpi_scale.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view/render_controller.h"
#include "view/view_input_callback.h"
#include "view/ui_callback.h"
#include "view_core/shape_builders.h"

#include <spdlog/spdlog.h>

#include <memory>
#include <wx/event.h>
#include <wx/glcanvas.h>
#include <wx/window.h>

namespace {

// The bridge installed by SetViewInputTarget; one view in the program.
std::unique_ptr<ViewInputCallback> s_inputBridge;

GLView* AsView(wxWindow* view)
{
    return dynamic_cast<GLView*>(view);
}

// The standard drawing of the document, the machine selected at the time of
// each frame included.
void InstallStandardDrawing(GLView& view, CRivelto& app)
{
    view.GetEngine()->SetRenderController(MakeStandardRenderer([&app] { return app.GetSelectedMachine(); }));
}

}  // namespace

wxWindow* MakeViewWindow(wxWindow* parent, CRivelto& app)
{
    // The pixel format the canvas asks for; a display that cannot give it is
    // reported, and the canvas still tries its fallbacks.
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    if (!wxGLCanvas::IsDisplaySupported(attributes)) spdlog::error("The requested OpenGL attributes are not supported");
    auto* view = new GLView(parent, app.GetDocumentPtr(), wxS("rvGLCanvas"));
    InstallStandardDrawing(*view, app);
    return view;
}

double ViewDisplayScale()
{
    return GetDPIScale();
}

void RedrawViewNow(wxWindow* view)
{
    if (GLView* v = AsView(view)) {
        v->ForceRedraw();
        v->RefreshNow();
    }
}

void PostFitView(wxWindow* view)
{
    if (GLView* v = AsView(view)) v->PostFitToGeometry();
}

void FitViewNow(wxWindow* view)
{
    if (GLView* v = AsView(view)) v->FitToGeometry();
}

void SetViewFromAbove(wxWindow* view)
{
    if (GLView* v = AsView(view)) {
        v->GetEngine()->SetTopView();
        RedrawViewNow(v);
    }
}

void SetStandardView(wxWindow* view, const Point& centre, double angleZ, double angleX)
{
    if (GLView* v = AsView(view)) {
        v->GetEngine()->SetPan(centre);
        v->GetEngine()->SetRotation(angleZ, angleX);
    }
}

void ResetViewForNewPart(wxWindow* view, CRivelto& app)
{
    if (GLView* v = AsView(view)) {
        InstallStandardDrawing(*v, app);
        v->GetEngine()->SetIsoView();
    }
}

void SetViewShowFullProgramZero(bool full)
{
    SetShowFullProgramZero(full);
}

bool ViewKey(wxWindow* view, wxKeyEvent& event)
{
    GLView* v = AsView(view);
    if (v)
        if (UICallback* callback = v->GetEngine()->GetUICallback())
            if (callback->OnKey(event, true)) return true;
    const int key = event.GetKeyCode();
    if (!v || (key != WXK_LEFT && key != WXK_RIGHT && key != WXK_UP && key != WXK_DOWN)) return false;
    v->OnKey(event);
    return true;
}

void ViewMouseWheel(wxWindow* view, wxMouseEvent& event)
{
    if (GLView* v = AsView(view)) v->OnMouseWheel(event);
}

void SetViewInputTarget(wxWindow* view, ViewInputTarget* target)
{
    GLView* v = AsView(view);
    if (!v) return;
    if (target) {
        s_inputBridge = std::make_unique<ViewInputCallback>(*v->GetEngine(), *target);
        v->GetEngine()->SetUICallback(s_inputBridge.get());
    } else {
        if (v->GetEngine()->GetUICallback() == s_inputBridge.get()) v->GetEngine()->SetUICallback(nullptr);
        s_inputBridge.reset();
    }
}

void SetViewCallback(wxWindow* view, UICallback* callback)
{
    if (GLView* v = AsView(view)) v->GetEngine()->SetUICallback(callback);
}

bool ViewPickRayHit(wxWindow* view, int x, int y, const Plane& plane, Point& out)
{
    GLView* v = AsView(view);
    return v && v->GetEngine()->PickRayHit(x, y, plane, out);
}

CGLEngine* ViewEngine(wxWindow* view)
{
    GLView* v = AsView(view);
    return v ? v->GetEngine() : nullptr;
}
