#include "commands/hole_caps.h"

#include "camlib/hole.h"
#include "rivelto/contour_tessellator.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/face.h"

std::shared_ptr<rvPolygonObject> MakeHoleCaps(const std::vector<hole>& holes)
{
    std::vector<CFace> faces;
    ContourTessellator& tessellator = GetContourTessellator();
    for (const hole& h : holes) {
        if (!h.enabled) continue;
        for (const CPolylinef& outline : h.profiles) {
            tessellator.ClearTriangles();
            tessellator.SetWindingRule(kTessWindingOdd);
            tessellator.BeginPolygon();
            tessellator.AddContour(outline);
            tessellator.EndPolygon();
            for (const ContourTessellator::Triangle& t : tessellator.triangles) {
                CFace face(t[0], t[1], t[2], Point(0, 0, 1));
                // The tessellator winds either way: turn the face up, so
                // that its winding and its normal agree.
                face.FixOrder();
                face.RecomputeNormal();
                faces.push_back(face);
            }
        }
    }
    tessellator.ClearTriangles();
    if (faces.empty()) return nullptr;
    auto cap = std::make_shared<rvPolygonObject>(rvPolygonObject::kCap, std::move(faces));
    cap->SetKind(rvPolygonObject::kCap);
    return cap;
}

int RemoveCapObjects(CPolygonModel2& model)
{
    int removed = 0;
    for (int i = 0; i < model.GetObjectCount();) {
        if (model.GetObject(i)->GetKind() == rvPolygonObject::kCap) {
            model.RemoveObject(i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}
