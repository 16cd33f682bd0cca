// The text form of points: "<x,y,z>" or "<x,y>", fixed with three decimals.
// The digits come from std::to_chars, so the decimal mark is a point whatever
// locale the stream or the process carries.
#include <charconv>
#include <ostream>

#include "rv/point.h"

namespace {

void WriteFixed3(std::ostream& os, double v)
{
    // Room for the largest finite double in fixed notation (309 digits, a
    // sign, the point and three decimals).
    char buffer[320];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    os.write(buffer, result.ptr - buffer);
}

// Sets fixed notation with precision 3 for the duration of one point and
// restores the flags; the precision stays at 3 afterwards.
class FixedThree {
public:
    explicit FixedThree(std::ostream& os) : os_(os), flags_(os.flags())
    {
        os_.setf(std::ios_base::fixed, std::ios_base::floatfield);
        os_.precision(3);
    }
    ~FixedThree() { os_.flags(flags_); }
    FixedThree(const FixedThree&) = delete;
    FixedThree& operator=(const FixedThree&) = delete;

private:
    std::ostream& os_;
    std::ios_base::fmtflags flags_;
};

void WriteXyz(std::ostream& os, double x, double y, double z)
{
    FixedThree fixed(os);
    os << '<';
    WriteFixed3(os, x);
    os << ',';
    WriteFixed3(os, y);
    os << ',';
    WriteFixed3(os, z);
    os << '>';
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Point& p)
{
    WriteXyz(os, p.x, p.y, p.z);
    return os;
}

std::ostream& operator<<(std::ostream& os, const Pointf& p)
{
    WriteXyz(os, p.x, p.y, p.z);
    return os;
}

std::ostream& operator<<(std::ostream& os, const Point2d& p)
{
    FixedThree fixed(os);
    os << '<';
    WriteFixed3(os, p.x);
    os << ',';
    WriteFixed3(os, p.y);
    os << '>';
    return os;
}
