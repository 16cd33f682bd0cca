// The frustum's update from the current OpenGL context. Kept apart from the
// rest of the library so that only the programs that draw link OpenGL.
#include "rv/view_frustum.h"

#include <GL/gl.h>

namespace rvGL {

bool CViewFrustum::Update()
{
    GLfloat projection[16];
    GLfloat modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    return Update(projection, modelview);
}

}  // namespace rvGL
