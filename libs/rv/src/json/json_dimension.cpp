// Lengths in JSON: a string holding the value with four decimals and its
// unit, such as "1.2500 in" or "25.4000 mm".
#include "rv/dimension.h"
#include "rv/json_value.h"

void json_value::SetDimension(const Dimension& length)
{
    SetString(length.ToString(4, true));
}

bool json_value::GetDimension(Dimension& out, bool) const
{
    if (type_ != json_type::String) return false;
    return out.FromString(string_, false);
}
