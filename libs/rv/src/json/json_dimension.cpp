// Lengths with units stored in JSON as their text.
#include "rv/dimension.h"
#include "rv/json_value.h"

void json_value::SetDimension(const Dimension& length)
{
    SetString(length.ToWString(4, true));
}

bool json_value::GetDimension(Dimension& out, bool) const
{
    if (type_ != json_type::String) return false;
    // FromString changes nothing when it fails.
    return out.FromString(string_, false);
}
