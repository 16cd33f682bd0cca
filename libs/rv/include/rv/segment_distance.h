#pragma once
// Distances from a point P to the segment from A to B (model units).
//
// These take the segment parameter as t = ((P − A)·v) / max(v·v, 1e-5),
// v = B − A, clamped to [0, 1]. The floor keeps a zero-length segment at
// t = 0 (the distance to A); it also shrinks t on segments shorter than about
// 0.00316, whose results then differ from the exact distance by up to the
// segment's length. The member functions of Point and Point2d
// (ClosestPointOnSegment, DistanceToSegment) measure exactly.
#include "rv/point.h"

double DistancePointSegment(const Point& a, const Point& b, const Point& p);
double DistancePointSegmentSquared(const Point& a, const Point& b, const Point& p);
// Dot products in single precision, t in double, the closest point formed in
// single precision.
double DistancePointSegmentf(const Pointf& a, const Pointf& b, const Pointf& p);
double DistancePointSegment2d(const Point2d& a, const Point2d& b, const Point2d& p);
double DistancePointSegment2dSquared(const Point2d& a, const Point2d& b, const Point2d& p);
// Also writes the closest point of the segment.
double DistancePointSegment2dSquared(const Point2d& a, const Point2d& b, const Point2d& p, Point2d& closest);
