#include "rv/coordinate_frame.h"

#include "rv/str.h"

Point CoordinateFrame::YAxis() const
{
    Point y = ZAxis().Cross(XAxis());
    y.MakeUnit();
    return y;
}

CoordinateFrame CoordinateFrame::FromAngleX(double degrees, const Point& origin)
{
    CoordinateFrame frame;
    frame.transform_.SetRotation(Point(1, 0, 0), DegToRad(degrees));
    frame.transform_.SetOrigin(origin);
    frame.angle_ = degrees;
    return frame;
}

CoordinateFrame CoordinateFrame::FromOrigin(const Point& origin)
{
    CoordinateFrame frame;
    frame.transform_.SetOrigin(origin);
    return frame;
}

CoordinateFrame CoordinateFrame::FromAxes(const Point& origin, Point x, Point y)
{
    Point z = x.Cross(y);
    z.MakeUnit();
    x.MakeUnit();
    y.MakeUnit();
    CoordinateFrame frame;
    frame.transform_.SetMatrix(Matrix3d(x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z));
    frame.transform_.SetOrigin(origin);
    return frame;
}
