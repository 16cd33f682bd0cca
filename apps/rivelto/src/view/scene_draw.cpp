// Drawing the immediate-mode scene (view_core/scene.h) with OpenGL.
#include "view_core/scene.h"

#include "view/gl_material.h"
#include "view_core/render_state.h"

#include <GL/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace rv {

namespace {

void DrawRealObject(rvGL::RenderState& state, const real_object& o, int pass)
{
    if (o.hasTransform) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(glm::value_ptr(o.matrix));
    }
    if (!o.triangles.empty()) {
        const bool passLit = GetScenePass(pass).lighting;
        const bool lit = LitInPass(o, pass);
        if (lit != passLit) state.SetLighting(lit);
        if (!lit) glColor4f(o.color.r, o.color.g, o.color.b, o.color.a);
        glBegin(GL_TRIANGLES);
        ApplySceneMaterial(SceneMaterial::FromColor(o.color));
        for (const CFace& f : o.triangles) {
            for (int i = 0; i < 3; ++i) {
                glNormal3f(f.normal.x, f.normal.y, f.normal.z);
                GLVertex(f.Vertex(i));
            }
        }
        glEnd();
        if (lit != passLit) state.SetLighting(passLit);
    }
    for (const CPolylinef& line : o.lines) {
        glBegin(GL_LINE_STRIP);
        if (o.color.set) glColor3f(o.color.r, o.color.g, o.color.b);
        for (const Pointf& p : line.points_) GLVertex(p);
        glEnd();
    }
    if (o.hasTransform) glPopMatrix();
}

}  // namespace

void scene::Draw(rvGL::RenderState& state)
{
    // The snapshot keeps the objects alive while they are drawn without the
    // lock.
    const std::vector<std::shared_ptr<real_object>> live = TakeSnapshot();
    for (int pass = 1; pass <= kScenePassCount; ++pass) {
        const ScenePass p = GetScenePass(pass);
        state.SetLighting(p.lighting);
        state.SetDepthTest(p.depthTest);
        if (p.blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (const auto& object : live)
            if (DrawnInPass(*object, pass)) DrawRealObject(state, *object, pass);
        if (p.blended) {
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
    }
}

}  // namespace rv
