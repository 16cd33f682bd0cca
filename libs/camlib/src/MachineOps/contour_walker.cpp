/*
 * Steps an index round a closed polyline, or back and forth along an open one: 3 open points give
 * 0, 1, 2, 1, 0, 1.
 */
#include "camlib/contour_walker.h"

#include "rv/polyline.h"

ContourWalker::ContourWalker(const CPolyline& polyline) : ContourWalker(polyline.IsClosed(), polyline.Size()) {}

int ContourWalker::Next()
{
    if (count_ < 2) return index_ = 0;
    if (closed_) return index_ = (index_ + 1) % count_;
    if (forward_) {
        if (++index_ == count_) {
            forward_ = false;
            index_ = count_ - 2;
        }
    } else if (--index_ < 0) {
        forward_ = true;
        index_ = 1;
    }
    return index_;
}
