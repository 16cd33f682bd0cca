#include "camlib/move.h"

#include "camlib/output.h"
#include "rv/assert.h"
#include "rv/point.h"
#include "rv/polyline.h"

void CRapidMove::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    out->Rapid(Point(target_));
}

void CXYRapidMove::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    out->RapidXY(Point(target_));
}

void CRetractMove::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    out->Retract();
}

void CSetFeedrate::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    out->SetFeedRate(rate_);
}

void CPlungeMove::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    out->Plunge(z_);
}

void CDrillMove::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    out->Drill(z_);
}

void CCommentMove::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    out->CommentText(text_.c_str());
}

CMultiLinearMove::CMultiLinearMove(const CPolyline& polyline)
{
    points_.reserve(polyline.points_.size());
    for (const Point& p : polyline.points_) points_.emplace_back(p);
}

void CMultiLinearMove::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    for (const Pointf& p : points_) out->Feed(Point(p));
}

void CArcMoveXY::Emit(COutput* out) const
{
    RV_ASSERT(out != nullptr);
    out->ArcXY(Point(centre_), Point(start_), Point(end_), ccw_);
}
