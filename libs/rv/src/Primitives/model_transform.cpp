#include "rv/model_transform.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "rv/bounding_box.h"
#include "rv/str.h"

namespace {

glm::vec3 ToVec3(const Point& p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

}  // namespace

glm::mat4 ModelTransform::GetMatrix(const BoundingBox& box) const
{
    const glm::vec3 centre = ToVec3(box.Center());
    const float rx = static_cast<float>(DegToRad(rotationX));
    const float ry = static_cast<float>(DegToRad(rotationY));
    const float rz = static_cast<float>(DegToRad(rotationZ));
    const float s = static_cast<float>(scale);
    const float os = static_cast<float>(originScale);

    glm::mat4 m(1.0f);
    m = glm::translate(m, ToVec3(translation));
    m = glm::translate(m, centre);
    m = glm::rotate(m, rz, glm::vec3(0.0f, 0.0f, 1.0f));
    m = glm::rotate(m, ry, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, rx, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::scale(m, glm::vec3(s, s, s));
    m = glm::translate(m, -centre);
    m = glm::scale(m, glm::vec3(os, os, os));
    return m;
}
