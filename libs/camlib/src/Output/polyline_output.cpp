#include "camlib/polyline_output.h"

#include "rv/point.h"

#include <algorithm>
#include <utility>

void PolylineOutput::Begin(std::vector<CPolylinef>& list, bool& thisOpen, bool& otherOpen)
{
    if (otherOpen || list.empty()) {
        list.emplace_back();
        if (xyKnown_ && zKnown_) list.back().Add(pen_);
    }
    otherOpen = false;
    thisOpen = true;
}

void PolylineOutput::BeginRapid()
{
    Begin(rapids_, rapidOpen_, cutOpen_);
}

void PolylineOutput::BeginCut()
{
    Begin(cuts_, cutOpen_, rapidOpen_);
}

void PolylineOutput::MoveZ(double z)
{
    const Pointf target(pen_.x, pen_.y, static_cast<float>(z));
    if (cutOpen_)
        cuts_.back().Add(target);
    else if (rapidOpen_)
        rapids_.back().Add(target);
    pen_ = target;
    zKnown_ = true;
}

void PolylineOutput::Retract()
{
    MoveZ(safeZ_);
}

void PolylineOutput::Plunge(double z)
{
    MoveZ(z);
}

void PolylineOutput::Rapid(const Point& target)
{
    BeginRapid();
    pen_ = Pointf(target);
    rapids_.back().Add(pen_);
    xyKnown_ = zKnown_ = true;
}

void PolylineOutput::RapidXY(const Point& target)
{
    const Pointf t(static_cast<float>(target.x), static_cast<float>(target.y), pen_.z);
    BeginRapid();
    if (zKnown_) rapids_.back().Add(t);
    pen_ = t;
    xyKnown_ = true;
}

void PolylineOutput::RapidZ(double z)
{
    const Pointf t(pen_.x, pen_.y, static_cast<float>(z));
    BeginRapid();
    if (xyKnown_) rapids_.back().Add(t);
    pen_ = t;
    zKnown_ = true;
}

void PolylineOutput::Feed(const Point& target)
{
    BeginCut();
    pen_ = Pointf(target);
    cuts_.back().Add(pen_);
    xyKnown_ = zKnown_ = true;
}

void PolylineOutput::ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw)
{
    ArcAsLines(centre, start, end, ccw, kArcTolerance);
}

void PolylineOutput::TakePolylines(std::vector<CPolylinef>& rapidsOut, std::vector<CPolylinef>& cutsOut)
{
    const auto empty = [](const CPolylinef& p) { return p.Size() == 0; };
    std::erase_if(rapids_, empty);
    std::erase_if(cuts_, empty);
    rapidsOut = std::move(rapids_);
    cutsOut = std::move(cuts_);
    rapids_.clear();
    cuts_.clear();
    rapidOpen_ = cutOpen_ = false;
}
